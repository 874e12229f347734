/*
 * Sets up the game on a TestEngine and loads its scenes directly, without playing through the
 * menus.
 */
#include "tests/support/GameFixture.h"

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "game/GameApp.h"
#include "game/config/DataMgr.h"
#include "game/play/GameMgr.h"
#include "game/save/GameData.h"

namespace testing_support {

GameFixture::GameFixture(const std::string& assetsDir, uint64_t seed, bool withInput) : _t(assetsDir, seed) {
    // The member _t is built before this body runs, so the temporary data folder is already in
    // force when game::Init is called.
    game::DataMgr::GameData.reset();  // every test starts from its own (empty) save folder
    game::AppConfig cfg;
    game::Init(_t.engine(), cfg);
    if (withInput) engine::CreateInput(_t.engine());
}

GameFixture::~GameFixture() = default;

bool GameFixture::Load(const std::string& scene) { return _t->scenes().LoadSceneNow(scene); }

game::GameMgr* GameFixture::StartMain() {
    // Resets the run's data before the scene loads, so Main starts from fresh values.
    game::DataMgr::GameData->Init();
    if (!Load("Main")) return nullptr;
    Step(1);  // Start runs the manager's start-up
    return game::GameMgr::Instance;
}

}  // namespace testing_support
