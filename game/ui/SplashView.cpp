/*
 * Loads the resources and then the game data in Awake, before Start schedules LoadScene, so both
 * loads have run by the time "Login" is requested after kDelay.
 */
#include "game/ui/SplashView.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "game/config/DataMgr.h"
#include "game/config/JsonDataMgr.h"

namespace game {

void SplashView::Awake() {
    JsonDataMgr::LoadResources();
    DataMgr::Load();
}

void SplashView::Start() {
    engine::Ref<SplashView> self(this);
    engine::Engine::Current()->scheduler().Invoke(
        kDelay,
        [self] {
            if (SplashView* v = self.get()) v->LoadScene();
        },
        this);
}

void SplashView::LoadScene() {
    if (auto* e = engine::Engine::Current()) e->scenes().LoadSceneAsync("Login");
}

}  // namespace game
