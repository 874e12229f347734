// Height measurement, targets, the target line and the camera.
#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/blocks/CubeController.h"
#include "game/common/Localization.h"
#include "game/config/DataMgr.h"
#include "game/hazards/DangerController.h"
#include "game/play/ClimbStats.h"
#include "game/play/GameMgr.h"
#include "game/play/LineTrigger.h"
#include "game/rewards/RewardView.h"
#include "game/save/GameData.h"
#include "game/ui/MainView.h"
#include "game/ui/UiMgr.h"

namespace game {

using engine::Vec3;

// Adds the top block's rise since lastY to the stored height, which is kept in hundredths of the
// shown unit. With size and scale both 1, a rise of 2 gives 2 * 1.5 * 100 = 300, shown as 3.
// Without a label or a landed block nothing changes.
void GameMgr::CalcHeight() {
    if (!height2View) return;
    CubeController* top = GetMaxHeightCube();
    if (!top) return;
    auto& p = DataMgr::GameData->player;
    Vec3 pos = top->node()->position();
    // One measurement never shows more than one block's tallest extent: a block thrown up
    // high is not the tower, and what a big block really adds is shown over the next landings.
    const engine::Vec2 ext = BlockBounds(*top).Size();
    const float maxRise = std::min(std::max(ext.x, ext.y), 5 * 0.64f * p.scale);
    const float dy = std::min(pos.y - lastY, maxRise);
    double oldH = static_cast<double>(p.curHeight);
    double newH = dy * 1.5 * (static_cast<double>(p.size) / p.scale) * 100.0 + oldH;
    if (oldH - newH >= 1)
        engine::Animator::PlayOn(height2View.get(), "red");
    else if (newH - oldH >= 1)
        engine::Animator::PlayOn(height2View.get(), "add");
    // Sizes doubled without end (the "1" key) reach infinity: keep the count whole and in range.
    if (!std::isfinite(newH)) newH = oldH;
    // Never below the ground.
    newH = std::clamp(std::ceil(newH), 0.0, static_cast<double>(INT32_MAX));
    p.curHeight = static_cast<int64_t>(newH);
    // The baseline moves only by the part that was counted. If the top is 3 higher and maxRise is
    // 2, this call counts 2 and leaves 1 for the next; setting lastY to pos.y would lose it.
    lastY += dy;
    auto& climb = ClimbStats::Get();
    if (top->node()->name != "base(Clone)") climb.landedInRun = true;
    if (climb.landedInRun) {
        climb.minShownHeight = std::min(climb.minShownHeight, static_cast<double>(p.curHeight) / 100.0);
        if (p.size > 0) climb.largestRiseCells = std::max(climb.largestRiseCells, (newH - oldH) / 100.0 / p.size);
    }
    int64_t n = curTarget->GetNum();
    double shown = static_cast<double>(p.curHeight) / 100.0;
    std::string h = Loc::Get("高度") + std::to_string(static_cast<int64_t>(shown));
    if (n < 0) {
        if (targetLine) targetLine->node()->SetActive(false);
        height2View->text = h + "/∞";
    } else {
        SetTargetPos(static_cast<float>(n - static_cast<double>(p.curHeight) / 100.0), p.size, p.scale, pos);
        height2View->text = h + "/" + std::to_string(n) + Loc::Get(p.curHeightUnit);
    }
    ShowSize();
    SetCameraPos({pos.x, pos.y + 4, -20}, static_cast<float>(p.curHeight));
    if (n - shown <= 0 && n >= 0) OnNextTarget();
}

// Turns the formula of CalcHeight round to find how far above the top block the line belongs. With
// 3 still to go, size 1 and scale 0.5, that is 3 / 1.5 / 1 * 0.5 = 1 above max.y.
void GameMgr::SetTargetPos(float height, float size, float scale, Vec3 max) {
    if (!targetLine || !_main) return;
    float camX = _main->node()->position().x;
    targetLine->node()->SetPosition({camX, height / 1.5f / size * scale + max.y, 0});
}

// height is the stored height in hundredths, so the 600 below means 6 shown units. _isNotScaleDown
// is set ahead of the early returns and so changes even when the camera stays put.
void GameMgr::SetCameraPos(Vec3 pos, float height) {
    if (!_main) return;
    if (pos.y < 20) {
        _isNotScaleDown = true;
        pos.x = 0;
    } else {
        // Up here the base block may still be around below; shrinking it with the tower is
        // what keeps the blocks a size the view can hold.
        _isNotScaleDown = false;
    }
    engine::Node* cam = _main->node();
    if (height < 600 && mainView && mainView->curSceneName.find("_1") != std::string::npos &&
        cam->position().y > _mainTargetPos.y)
        return;
    float d = Vec3::Distance(cam->position(), pos);
    // Close enough: no new goal is set. Between 1 and 5 the speed already in force is kept.
    if (d <= 1) {
        speedPer = 1;
        return;
    }
    if (d > 10)
        speedPer = 12;
    else if (d > 5)
        speedPer = 4;
    _mainTargetPos = pos;
    _mainIsMove = true;
}

void GameMgr::OnNextTarget() {
    // CalcHeight can find the same target reached again while its reward is still being chosen;
    // the flag holds back a second reward until RunRewardCallback clears it.
    if (_isOnNext) return;
    _isOnNext = true;
    GetNextTargetRewards(curTarget->Reward, true);
}

void GameMgr::GetNextTargetRewards(const std::string& reward, bool isNext) {
    auto choices = DataMgr::GetRewards(reward);
    std::function<void()> cb = [this, isNext] { RunRewardCallback(isNext); };
    if (RewardView* view = UiMgr::BuildView<RewardView>()) {
        view->Init(choices, cb);
        return;
    }
    // No reward view could be shown: keep the continuation for whoever can decide.
    pendingRewards = std::move(choices);
    pendingRewardCallback = std::move(cb);
}

void GameMgr::RunPendingRewardCallback() {
    // Both members are emptied before the call, because the callback can reach another target and
    // store a new pending reward, which clearing afterwards would wipe out.
    auto cb = std::move(pendingRewardCallback);
    pendingRewardCallback = nullptr;
    pendingRewards.clear();
    if (cb) cb();
}

void GameMgr::RunRewardCallback(bool isNext) {
    auto& gd = *DataMgr::GameData;
    auto& p = gd.player;
    // Cleared before NextTarget, whose CalcHeight may find the new target already reached and must
    // be able to start that reward.
    _isOnNext = false;
    GrowOverSpawns(curTarget->Reward_size);
    if (isNext) NextTarget();
    if (mainView) mainView->ChangeScene(preTarget->scene);
    auto chance = [](const char* up) { return engine::Random::Value() < DataMgr::UpgradeBonus(up) ? 1 : 0; };
    auto tip = [](const std::string& t) {
        if (UiMgr::Instance) UiMgr::Instance->Tips.push_back(t);
    };
    int g = p.targetRewardGold + chance("r3_4");
    if (g >= 1) {
        p.Rewards["gold"] += g;
        if (mainView && mainView->goldCountText) {
            engine::Animator::PlayOn(mainView->goldCountText.get(), "add");
            mainView->goldCountText->text = fmt::format("x{}", p.Rewards["gold"]);
        }
        tip(Loc::Get("获得金块+") + std::to_string(g));
    }
    int s = p.targetRewardStick + chance("r3_3");
    if (s >= 1) {
        p.Rewards["stick"] += s;
        if (mainView && mainView->stickCountText) {
            engine::Animator::PlayOn(mainView->stickCountText.get(), "add");
            mainView->stickCountText->text = fmt::format("x{}", p.Rewards["stick"]);
        }
        tip(Loc::Get("获得黏块+") + std::to_string(s));
    }
    int c = p.targetRewardCube + Instance->preTarget->Reward_cube;
    if (c >= 1) {
        if (p.surplus < 0) p.surplus = 0;
        p.surplus += c;
        if (countView) {
            engine::Animator::PlayOn(countView.get(), "add");
            countView->text = fmt::format("x{}", p.surplus);
        }
        tip(Loc::Get("获得砖块+") + std::to_string(c));
    }
    CubeController* top = GetMaxHeightCube();
    if (!top) return;
    Vec3 t = top->node()->position();
    int side = engine::Random::Int(0, 1) == 1 ? -1 : 1;
    // Sides alternate while the distance and the last value grow with i. From t.x = 0 and side 1,
    // three entries get x = 5, -7 and 9, with 0.5, 1.0 and 1.5.
    for (int i = 1; i <= p.targetRewardStable; ++i) {
        _stablesTimer.emplace_back(side, Vec3{t.x + side * (2.0f * i + 3), t.y, t.z}, 0.5f * i);
        side = -side;
    }
}

void GameMgr::NextTarget() {
    auto& p = DataMgr::GameData->player;
    int t = p.targetIndex;
    p.targetIndexPre = t < 0 ? 0 : t;
    // The index stops at the last target. With ten targets, index 8 gives previous 8 and current
    // 9; a further call gives 9 for both.
    t = std::min(t + 1, static_cast<int>(DataMgr::Targets.size()) - 1);
    p.targetIndex = t;
    auto& climb = ClimbStats::Get();
    climb.highestTargetIndex = std::max(climb.highestTargetIndex, t);
    if (t == static_cast<int>(DataMgr::Targets.size()) - 1 && climb.lastTargetSeconds < 0)
        climb.lastTargetSeconds = climb.seconds;
    curTarget = DataMgr::Targets[static_cast<size_t>(p.targetIndex)];
    preTarget = DataMgr::Targets[static_cast<size_t>(p.targetIndexPre)];
    dangerController->Set(curTarget->danger);
    if (targetName) targetName->text = Loc::Get(curTarget->Des_name);
    if (targetIcon) targetIcon->SetSprite("Images/ui/图标/" + std::to_string(curTarget->Pic));
    // ChangeUnit compares the two targets set above, and CalcHeight then writes the label and
    // places the line in the new unit, so this order has to stay.
    ChangeUnit();
    CalcHeight();
    _inNextTarget = true;
    OnBig(1 + p.targetUpper);
    _inNextTarget = false;
    p.cubeLevel = curTarget->Complex;
    // MaxLevelScale, which decides the bound, reads cubeLevel and curTarget, so both must already
    // belong to the new target.
    KeepScaleInBounds();
    auto data = DataMgr::GetCubeData(p.cubeLevel);
    if (nextCubeData) ResetNextCubeData(data);
    auto tip = [](const std::optional<std::string>& m) {
        if (m && UiMgr::Instance) UiMgr::Instance->Tips.push_back(Loc::Get(*m));
    };
    tip(curTarget->Message1);
    tip(curTarget->Message2);
}

// Divides height and size by the same factor, so later rises are counted in the new unit too. With
// a factor of 1000, a stored 120000 becomes 120 and size 1 becomes 0.001. A factor of 0 changes
// the unit's name only.
void GameMgr::ChangeUnit() {
    auto& p = DataMgr::GameData->player;
    float f = preTarget->GetTrans();
    std::string u = curTarget->GetUnit();
    if (u == p.curHeightUnit) return;
    if (f != 0) {
        p.curHeight = static_cast<int64_t>(static_cast<double>(p.curHeight) / f);
        p.size = p.size / f;
    }
    p.curHeightUnit = u;
}

void DataMgr::TranslateUnit() {
    GameMgr* m = GameMgr::Instance;
    if (!m || !m->curTarget) return;
    const TargetData& t = *m->curTarget;
    auto& p = GameData->player;
    if (m->targetName) m->targetName->text = Loc::Get(t.Des_name);
    if (m->mainView) m->mainView->ReShowDangers();
    // A stored unit that differs from the target's marks values still in the other unit. With
    // Tran0 at 3, a stored 300 becomes 900 for Chinese and 100 otherwise. Storing the new unit
    // afterwards keeps a second call from converting again.
    if (t.GetUnit() != p.curHeightUnit) {
        float h = static_cast<float>(p.curHeight);
        if (IsChinese()) {
            h = h * t.Tran0;
            p.size = p.size * t.Tran0;
        } else {
            h = h / t.Tran0;
            p.size = p.size / t.Tran0;
        }
        p.curHeight = static_cast<int64_t>(h);
        p.curHeightUnit = t.GetUnit();
    }
    m->CalcHeight();
}

}  // namespace game
