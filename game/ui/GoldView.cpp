/*
 * Keeps the gold label in step with the saved amount, and runs a loading curtain that times its
 * own removal. The curtain's event can arrive as a message or as an animation event, and both end
 * in OnLoading.
 */
#include "game/ui/GoldView.h"

#include "engine/core/Engine.h"
#include "engine/core/PropReader.h"
#include "engine/core/Scene.h"
#include "engine/render/Animator.h"
#include "engine/ui/Label.h"
#include "game/config/DataMgr.h"
#include "game/save/GameData.h"

namespace game {

void GoldView::Deserialize(engine::PropReader& r) { r.Read("text", text); }

void GoldView::Start() { SetGold(DataMgr::GameData->gold); }

void GoldView::SetGold(int g) {
    DataMgr::GameData->gold = g;
    if (text) text->text = std::to_string(g);
}

void GoldView::AddGold(int g) {
    DataMgr::GameData->gold += g;
    if (text) text->text = std::to_string(DataMgr::GameData->gold);
}

GoldView* GoldView::Find() {
    engine::Engine* e = engine::Engine::Current();
    if (!e || !e->scenes().active()) return nullptr;
    GoldView* found = nullptr;
    e->scenes().active()->root()->Walk([&](engine::Node* n) {
        // The walk goes on after a match, so the test of found keeps the first one. Inactive nodes
        // and nodes being destroyed are passed over.
        if (!found && n->activeInHierarchy() && !n->isDestroying()) found = n->GetComponent<GoldView>();
    });
    return found;
}

void LoadingView::Start() {
    // Without an Animator the timer stays 0, and the first Update removes the curtain.
    if (auto* a = node()->GetComponent<engine::Animator>()) timer = a->currentStateLength();
}

void LoadingView::Update() {
    time += engine::Time::deltaTime();
    if (timer <= time) engine::Destroy(node());
}

void LoadingView::OnLoading() {
    if (Callback) Callback();
}

bool LoadingView::OnMessage(const std::string& method, const std::string&) {
    // The curtain's animation event.
    if (method == "OnLoading") {
        OnLoading();
        return true;
    }
    return false;
}

}  // namespace game

namespace game {
void LoadingView::OnAnimationEvent(const std::string& name) {
    if (name == "OnLoading") OnLoading();
}
}  // namespace game
