#pragma once
// Shared set-up of the play-field scenarios: a fresh run in "Main" stepped with a frame time
// that is exact in binary, so every timer threshold falls on a known frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/blocks/CubeController.h"
#include "game/blocks/TouchPanel.h"
#include "game/config/DataMgr.h"
#include "game/play/GameMgr.h"
#include "game/rewards/RewardView.h"
#include "game/save/GameData.h"
#include "game/ui/UiMgr.h"
#include "tests/support/GameFixture.h"

namespace playfield {

constexpr float kDt = 1.0f / 64.0f;

// Frames of kDt until an accumulator reaches `limit` (>=) or passes it (>).
constexpr int FramesToReach(float limit) { return static_cast<int>(limit / kDt + 0.999f); }

// A player who has seen the help (no help popup pausing the first run). Unless asked for the
// real first target, the target is moved out of reach, so stacking a few blocks never opens
// the reward choice.
class Field {
public:
    explicit Field(bool realTarget = false, uint64_t seed = 7) : f("", seed) {
        game::DataMgr::GameData->Init();
        game::DataMgr::GameData->isShowHelp = true;
        if (f.Load("Main")) f.Step(1, kDt);
        m = game::GameMgr::Instance;
        if (m && !realTarget) {
            auto far = std::make_shared<game::TargetData>(*m->curTarget);
            far->Num = far->Num1 = 100000;
            m->curTarget = far;
            m->CalcHeight();  // moves the target line up with it
        }
    }
    void Step(int n = 1) { f.Step(n, kDt); }
    template <class P>
    bool StepUntil(P pred, int maxFrames) {
        return f.StepUntil(pred, maxFrames, kDt);
    }

    game::PlayerData& player() { return game::DataMgr::GameData->player; }

    // Direct children of the tower container that carry the block behaviour.
    std::vector<game::CubeController*> Blocks() const {
        std::vector<game::CubeController*> out;
        for (size_t i = 0; i < m->cubes->childCount(); ++i)
            if (auto* c = m->cubes->GetChild(i)->GetComponent<game::CubeController>()) out.push_back(c);
        return out;
    }
    game::CubeController* Block(const std::string& name) const {
        engine::Node* n = m->cubes->FindChild(name);
        return n ? n->GetComponent<game::CubeController>() : nullptr;
    }
    game::CubeController* Base() const { return Block("base(Clone)"); }

    // Steps until a block called `name` exists; null when it never came.
    game::CubeController* WaitFor(const std::string& name, int maxFrames = 400) {
        StepUntil([&] { return Block(name) != nullptr; }, maxFrames);
        return Block(name);
    }

    // Puts a falling block just above the highest landed block and drops it fast until it lands.
    bool Land(game::CubeController* c) {
        float topY = -1e9f, topX = 0;
        for (auto* b : Blocks()) {
            if (!b->isDead || !b->col2D) continue;
            engine::Rect2 r = b->col2D->bounds();
            if (r.max.y > topY) {
                topY = r.max.y;
                topX = b->node()->position().x;
            }
        }
        engine::Vec3 p = c->node()->position();
        float below = c->col2D ? p.y - c->col2D->bounds().min.y : 1.5f;
        c->node()->SetPosition({topX, topY + below + 0.3f, 0});
        c->speed = 3;
        return StepUntil([&] { return c->isDead; }, 200);
    }

    // A view of type T under the UI manager (not on its way out), or null.
    template <class T>
    static T* View() {
        engine::Node* ui = game::UiMgr::Instance ? game::UiMgr::Instance->node() : nullptr;
        for (size_t i = 0; ui && i < ui->childCount(); ++i)
            if (auto* v = ui->GetChild(i)->GetComponent<T>(); v && !ui->GetChild(i)->isDestroying()) return v;
        return nullptr;
    }
    // Whether the reward flow of a reached target waits for the player's choice.
    bool RewardChoiceOpen() const { return m->pendingRewardCallback || View<game::RewardView>(); }
    // Runs the flow's continuation as a confirmed choice does, without applying any reward.
    bool ContinueRewardFlow() {
        if (m->pendingRewardCallback) {
            m->RunPendingRewardCallback();
            return true;
        }
        game::RewardView* v = View<game::RewardView>();
        if (!v) return false;
        auto cb = v->callback;
        if (cb) cb();
        v->Close();
        return true;
    }

    testing_support::GameFixture f;
    game::GameMgr* m = nullptr;
};

// The rotation key after one quarter turn: 1 -> 4 -> 3 -> 2 -> 1.
inline int AfterTurn(int key) { return key == 1 ? 4 : key - 1; }

inline int Constraints(game::CubeController* c) { return c && c->body ? static_cast<int>(c->body->constraints()) : -1; }

}  // namespace playfield
