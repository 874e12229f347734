// Spawning of blocks, the next-block choice and its preview.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Animator.h"
#include "engine/res/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/blocks/CubeCell.h"
#include "game/blocks/CubeController.h"
#include "game/blocks/TouchPanel.h"
#include "game/common/Localization.h"
#include "game/config/DataMgr.h"
#include "game/hazards/DangerHole.h"
#include "game/hazards/DangerRay.h"
#include "game/play/ClimbStats.h"
#include "game/play/CubeUtils.h"
#include "game/play/GameMgr.h"
#include "game/save/GameData.h"
#include "game/ui/DeadView.h"
#include "game/ui/UiMgr.h"

namespace game {

using engine::Vec3;

void GameMgr::CreateCube() {
    if (!Instance) return;
    CalcHeight();
    if (IsOnBirthPoint()) {
        // While this is set, Update calls CreateCube again about every 0.1 seconds, so the request
        // waits for the birth point to clear.
        _isOnBirth = true;
        return;
    }
    // _isCreate stays set until CreateCubeDelay has built the block, so repeated calls cannot
    // start a second request.
    if (!_isCreate) {
        _isOnBirth = false;
        _isCreate = true;
        _isCreateCube = true;
        auto& p = DataMgr::GameData->player;
        // Tips gathered since the last request go to the UI now and are cleared afterwards,
        // whether or not a UI was there to take them.
        for (auto& key : p.RewardTips)
            if (auto r = DataMgr::GetReward2Data(key); r && UiMgr::Instance)
                UiMgr::Instance->Tips.push_back(Loc::Get(r->Des_name));
        p.RewardTips.clear();
    }
}

// Compares bounding boxes, so a block whose box merely overlaps the area counts even if its shape
// does not. A missing birth point, collider or container counts as clear, and spawning does not
// wait.
bool GameMgr::IsOnBirthPoint() const {
    if (!birthPoint) return false;
    auto* area = birthPoint->GetComponent<engine::Collider2D>();
    if (!area || !cubes) return false;
    engine::Rect2 ref = area->bounds();
    for (size_t i = 0; i < cubes->childCount(); ++i) {
        auto* c = cubes->GetChild(i)->GetComponent<CubeController>();
        if (c && c->col2D && c->col2D->bounds().Intersects(ref)) return true;
    }
    return false;
}

void GameMgr::GrowOverSpawns(float per) {
    // Written as a negated comparison so that NaN is refused along with zero and negative factors.
    if (!(per > 0) || !std::isfinite(per)) return;
    // Growth still owed from an earlier call is multiplied in, and the whole is spread afresh over
    // kGrowthSpawns blocks.
    _growthLeft *= per;
    _growthSpawnsLeft = kGrowthSpawns;
}

void GameMgr::GrowForSpawn() {
    if (_growthSpawnsLeft <= 0) return;
    // Each spawn takes an equal factor of what is left: 64 over 6 spawns gives 2, which leaves 32
    // over 5 and gives 2 again.
    const float step = std::pow(_growthLeft, 1.0f / static_cast<float>(_growthSpawnsLeft));
    _growthLeft /= step;
    // Ending on exactly 1 keeps rounding remainders out of the next growth.
    if (--_growthSpawnsLeft == 0) _growthLeft = 1;
    OnBig(step);
}

// Builds the block chosen last time, then chooses the one after it, so the preview runs one block
// ahead. The growth further down comes after the build and so raises the scale for later blocks,
// not for this one.
void GameMgr::CreateCubeDelay() {
    if (!nextCubeData) nextCubeData = GetNextCubeData(0);
    // On failure _isCreate stays set and CreateCubeObj has raised _isCreateCube again, so Update
    // comes back here after another 0.2 seconds.
    if (!CreateCubeObj()) return;
    auto& gd = *DataMgr::GameData;
    auto& p = gd.player;
    // The second roll happens only if the first fails: with total chances of 0.1 and 0.2, type 2
    // comes up 0.9 * 0.2 = 18% of the time.
    if (engine::Random::Value() < p.goldPer + DataMgr::UpgradeBonus("r3_7")) {
        nextCubeData = GetNextCubeData(1);
        p.RewardTips.push_back("r2_3_1");
    } else if (engine::Random::Value() < p.stickPer + DataMgr::UpgradeBonus("r3_6")) {
        nextCubeData = GetNextCubeData(2);
        p.RewardTips.push_back("r2_4_1");
    } else {
        nextCubeData = GetNextCubeData(engine::Random::Value() < NoRuleRate ? -1 : 0);
    }
    _isCreate = false;
    if (engine::Random::Value() < p.cubeBig2Per) {
        p.RewardTips.push_back("r2_13_1");
        // The tip is already queued by the first roll; the growth needs a second roll below num1.
        // Without num2 the factor is 1 and nothing grows.
        if (auto r = DataMgr::GetReward2Data("r2_13_1"))
            if (engine::Random::Value() < r->num.GetOr("num1", 0)) OnBig(r->num.GetOr("num2", 1));
    }
    OnBig(1 + p.cubeUpper);
    GrowForSpawn();
    // Start sets the counter to -1, and counting down from there moves away from 0, so no hole
    // comes until a count of 0 or more is set. Left alone, a count of 10 reaches 0 after ten
    // spawns and the hole comes on the eleventh. The star counter below works the same way.
    if (cubeCountHole == 0) {
        cubeCountHole = engine::Random::Int(10, 39);
        DangerHole::CreateHole();
    } else {
        cubeCountHole -= 1;
    }
    if (cubeCountStar == 0) {
        cubeCountStar = engine::Random::Int(10, 39);
        DangerRay::CreateStar();
    } else {
        cubeCountStar -= 1;
    }
    if (engine::Random::Value() < p.stablePer + DataMgr::UpgradeBonus("r3_5")) {
        p.RewardTips.push_back("r2_8_1");
        int key = engine::Random::Int(0, 1) == 1 ? 1 : -1;
        CubeController* top = GetMaxHeightCube();
        if (!top) return;
        Vec3 t = top->node()->position();
        // Placed at the front, the only entry Update counts down, so the newest platform comes
        // before any still waiting. It appears 5 units to one side of the top block, level with
        // it.
        _stablesTimer.insert(_stablesTimer.begin(), NextStableData(key, {t.x + 5.0f * key, t.y, t.z}, 0));
    }
}

namespace {
// A next block that cannot be built is chosen anew this often, then an ordinary one is tried.
constexpr int kSpawnRetries = 3;

CubeController* BuildNext(GameMgr& m, const NextCubeData& next) {
    if (!next.data) return nullptr;
    // Create2 sets the irregular type itself; blocks from Create get their type and colour below.
    if (next.type == -1) return GameMgr::Create2(*next.data, next.color);
    CubeController* block = GameMgr::Create(*next.data, next.color, m.cubes.get());
    if (block) {
        block->cubeType = next.type;
        block->colorStr = next.color;
    }
    return block;
}

std::string WhatWasMissing(const NextCubeData& next) {
    if (next.type == -1) return "Prefabs/Group2/" + next.color;
    return next.data ? next.data->Number : std::string("no block type");
}
// A block comes from an item paid for earlier or from the stock; false when the stock is out
// and the run is over.
bool TakeBlock(GameMgr& m, PlayerData& p) {
    // A block paid for by an item leaves the stock alone. The mark is used up here, which is why
    // CreateCubeObj reads it beforehand.
    if (p.nextCube != 0) {
        p.nextCube = 0;
        return true;
    }
    int before = p.surplus;
    p.surplus -= 1;
    // Tests the stock as it was before the decrement: with 1 left the block is still given and the
    // stock drops to 0; the next call finds 0 and ends the run.
    if (before <= 0) {
        engine::Log::Debug("GameOver");
        UiMgr::BuildView<DeadView>();
        m._isCreateCube = true;
        return false;
    }
    return true;
}

// A block that cannot be built must not stall the run: choose again, and at last an
// ordinary block; nullptr when even that fails.
CubeController* BuildWithFallbacks(GameMgr& m) {
    CubeController* block = BuildNext(m, *m.nextCubeData);
    // With kSpawnRetries at 3, attempts 1 to 3 draw again within the same type and attempt 4 asks
    // for type 0, so at most five builds are tried. Each draw also replaces nextCubeData and its
    // preview.
    for (int attempt = 1; !block && attempt <= kSpawnRetries + 1; ++attempt) {
        engine::Log::Error("Spawn failed: {} could not be built; choosing another block",
                           WhatWasMissing(*m.nextCubeData));
        m.nextCubeData = m.GetNextCubeData(attempt <= kSpawnRetries ? m.nextCubeData->type : 0);
        block = BuildNext(m, *m.nextCubeData);
    }
    return block;
}

// How much bigger than usual this block comes: the growth items held, each used up once,
// and the reward that now and then makes one bigger still.
float SpawnGrowth(PlayerData& p) {
    float m = 1;
    // The keys are copied first so that counts are not changed while Big is being iterated.
    std::vector<float> keys;
    for (auto& [k, v] : p.Big) keys.push_back(k);
    for (float k : keys) {
        int32_t* left = p.Big.Get(k);
        if (left && *left >= 1) {
            // One of each kind held is used per block and the factors multiply: 1.2 and 1.5
            // together give 1.8.
            m *= k;
            *left -= 1;
        }
    }
    if (engine::Random::Value() < p.cubeBigPer) {
        p.RewardTips.push_back("r2_9_1");
        if (auto r = DataMgr::GetReward2Data("r2_9_1"))
            if (engine::Random::Value() < r->num.GetOr("num1", 0)) m *= r->num.GetOr("num2", 1);
    }
    return m;
}

void ScaleNewBlock(GameMgr& gm, CubeController& block, float m, float playerScale) {
    float cy = gm.cubes ? gm.cubes->localScale().y : 1.0f;
    if (cy == 0) cy = 1.0f;
    // Dividing by the container's scale gives the wanted size in the world: for 1.2 under a
    // container at 0.5 the local scale is 2.4. The y scale serves all axes, so the container must
    // be scaled evenly.
    float s = (m * playerScale) / cy;
    block.node()->SetLocalScale({s, s, s});
    // However the growth went, a block fits the view: neither a dot nor wider than half of it.
    if (float fitted = gm.ClampSpawnScale(block, m * playerScale); fitted != m * playerScale) {
        s = fitted / cy;
        block.node()->SetLocalScale({s, s, s});
    }
}

void RecordSpawnWidth(GameMgr& m, CubeController& block) {
    auto& climb = ClimbStats::Get();
    const engine::Vec2 size = GameMgr::BlockBounds(block).Size();
    // Uses the longer side of the box, so a long block counts the same standing or lying. It has
    // to run after scaling to record the size the player sees.
    const double frac = std::max(size.x, size.y) / m.PlayWidth();
    climb.spawnWidthFracMin = std::min(climb.spawnWidthFracMin, frac);
    climb.spawnWidthFracMax = std::max(climb.spawnWidthFracMax, frac);
    ++climb.spawns;
}

}  // namespace

// Takes payment, builds, hands the block to the touch panel, then scales and places it. Null means
// that no block came and that another try is already requested.
CubeController* GameMgr::CreateCubeObj() {
    auto& p = DataMgr::GameData->player;
    const int paidByItem = p.nextCube;
    if (!TakeBlock(*this, p)) return nullptr;
    CubeController* block = BuildWithFallbacks(*this);
    if (!block) {
        // Only when even an ordinary block fails is the block handed back and the spawn retried.
        engine::Log::Error("Spawn failed: {} could not be built; trying again", WhatWasMissing(*nextCubeData));
        // Gives the payment back to wherever TakeBlock took it from, so a failed build costs
        // neither the item nor the stock.
        if (paidByItem != 0)
            p.nextCube = paidByItem;
        else
            p.surplus += 1;
        _isCreateCube = true;
        return nullptr;
    }
    block->SetDir(nextCubeData->dir);
    if (TouchPanel::Instance) {
        // The old block is reached through the panel, so its dirX must be cleared before the panel
        // points at the new one.
        if (CubeController* old = TouchPanel::Instance->cube.get()) old->dirX = 0;
        TouchPanel::Instance->cube = block;
    }
    block->node()->name = fmt::format("c{}", p.index + 1);
    p.index = p.index >= 100000000 ? 1 : p.index + 1;
    if (target) target->SetLocalPosition({0, 2, 20});
    const float growth = SpawnGrowth(p);
    // Scaling comes before placing, because fitting the block into the play field depends on its
    // size.
    ScaleNewBlock(*this, *block, growth, p.scale);
    if (countView) {
        if (p.surplus < 20) engine::Animator::PlayOn(countView.get(), "red");
        countView->text = fmt::format("x{}", p.surplus);
    }
    Vec3 bp = birthPoint ? birthPoint->position() : Vec3{};
    const Vec3 want{bp.x + engine::Random::Float(-1, 1), bp.y, 0};
    block->node()->SetPosition(want);
    // Wholly inside the play field: below the top bar, inside the view's sides.
    block->node()->SetPosition(FitInPlayField(*block, want));
    RecordSpawnWidth(*this, *block);
    SetTargetScale(block->cell ? block->cell->GetCell() : 1.0f, block->node()->lossyScale().x);
    if (target && !target->activeSelf()) target->SetActive(true);
    auto it = CubeScaleConstraints.find(p.cubeLevel);
    // From twice the level's limit on, Update lets OnScales2 shrink the world by 1% a tick,
    // provided _isNotScaleDown is off. At level 3 the limit is 1.5, so a local scale of 3 starts
    // it.
    if (it != CubeScaleConstraints.end() && block->node()->localScale().x >= 2 * it->second) {
        _isOnBig = true;
        _curMaxScale = block->node()->localScale().x;
    }
    return block;
}

// Choosing also redraws the preview, so the result should become nextCubeData or the picture will
// not match. The data may be null; BuildNext then reports a failed build and the choice is
// repeated.
std::unique_ptr<NextCubeData> GameMgr::GetNextCubeData(int type) {
    std::shared_ptr<const CubeData> data;
    std::string color;
    if (type == -1) {
        int n = engine::Random::Int(1, 5);
        data = DataMgr::GetCubeData("cube_6_" + std::to_string(n));
        color = std::to_string(n);
    } else {
        auto& p = DataMgr::GameData->player;
        // Complex2 is the target's chance of drawing from level 5 whatever level the player has
        // reached.
        int level = engine::Random::Value() < (curTarget ? curTarget->Complex2 : 0) ? 5 : p.cubeLevel;
        data = DataMgr::GetCubeData(level);
        color = type == 2 ? "果冻" : (type == 1 ? "金" : (data ? data->Color : ""));
    }
    // Kept with the choice, so the preview and the block built later share one rotation.
    int dir = engine::Random::Int(1, 4);
    auto next = std::make_unique<NextCubeData>(type, data, color, dir);
    if (type == -1)
        ShowCubeView2(data.get(), color, dir);
    else if (data)
        ShowCubeView(*data, color, dir);
    return next;
}

// Swaps the shape of the waiting block but keeps its type and rotation; types 1 and 2 also keep
// their own colour instead of the new shape's.
void GameMgr::ResetNextCubeData(std::shared_ptr<const CubeData> data) {
    if (!nextCubeData || !data) return;
    NextCubeData& next = *nextCubeData;
    if (next.type == -1) {
        // An irregular block keeps its shape: its colour names its resource.
        ShowCubeView2(next.data.get(), next.color, next.dir);
        return;
    }
    next.data = data;
    next.color = next.type == 1 ? "金" : (next.type == 2 ? "果冻" : data->Color);
    ShowCubeView(*data, next.color, next.dir);
}

// Returns true only if the waiting block changed. One already of that type is left alone, and so
// is an irregular one, whose colour names its prefab.
bool GameMgr::ResetNextCubeData(int type, const std::string& color) {
    if (!nextCubeData) return false;
    if (nextCubeData->type == type || nextCubeData->type == -1) return false;
    nextCubeData->type = type;
    nextCubeData->color = color;
    if (nextCubeData->data) ShowCubeView(*nextCubeData->data, color, nextCubeData->dir);
    return true;
}

namespace {
engine::Node* NewPreviewRoot(GameMgr& m) {
    // The old preview goes even when no new one can be made, so an outdated block is not left on
    // show.
    if (m._curCubeImage) engine::Destroy(m._curCubeImage.get());
    if (!m.cubeImage) return nullptr;
    engine::Node* root = m.cubeImage->AddChild("cube");
    root->SetLocalPosition({0, 0, 0});
    m._curCubeImage = root;
    return root;
}

float LevelScale(const GameMgr& m) {
    auto it = m.CubeScaleConstraints.find(DataMgr::GameData->player.cubeLevel);
    // Levels without an entry in CubeScaleConstraints use 1.
    return it == m.CubeScaleConstraints.end() ? 1.0f : it->second;
}
}  // namespace

void GameMgr::ShowCubeView(const CubeData& cubeData, const std::string& str, int dir) {
    engine::Node* root = NewPreviewRoot(*this);
    if (!root) return;
    float s = LevelScale(*this) * 0.1f;
    cubeImage->SetLocalScale({s, s, s});
    root->SetLocalEulerAngles({0, 0, BlockAngle(dir)});
    std::vector<engine::Vec2> cells;
    for (auto& [k, v] : cubeData.pose) cells.push_back(CubeUtils::GetPosByData(v));
    auto map = CubeUtils::GetCubeDataTrue(cells, DataMgr::Cutes, 1);
    for (auto& [v, c] : map) {
        engine::Node* img = engine::Instantiate("Prefabs/CubeImage", root);
        if (!img) continue;
        // A cell is 100 units wide in the preview, so the corner (0.5, 0.5) lands at (50, 50).
        img->SetLocalPosition({v.x * 100, v.y * 100, 0});
        // The root's rotation moves the tiles, and each tile then takes the picture meant for that
        // rotation: with dir 3, number 7_1_2 looks up 7_3_2. If there is no such entry, the tile's
        // own picture is used.
        auto id = CubeUtils::VariantNumber(c->Number, dir);
        auto variant = id ? DataMgr::GetCuteData(*id) : nullptr;
        int pic = variant ? variant->Pic : c->Pic;
        if (auto* im = img->GetComponent<engine::Image>()) im->SetSprite("Images/" + str + "/" + std::to_string(pic));
        img->SetLocalEulerAngles({0, 0, PictureAngle(dir)});
    }
}

void GameMgr::ShowCubeView2(const CubeData* cubeData, const std::string& str, int dir) {
    (void)cubeData;
    engine::Node* root = NewPreviewRoot(*this);
    if (!root) return;
    // One picture shows the whole shape here, enlarged 2.5 times against the tiled preview: a
    // level limit of 1.5 gives 0.375.
    float s = LevelScale(*this) * 0.1f * 2.5f;
    cubeImage->SetLocalScale({s, s, s});
    root->SetLocalEulerAngles({0, 0, BlockAngle(dir)});
    engine::Node* img = engine::Instantiate("Prefabs/CubeImage", root);
    if (!img) return;
    std::string path = "Images/多边形/" + str;
    // The file is checked for first, so a missing picture leaves the prefab's own sprite in place.
    if (auto* im = img->GetComponent<engine::Image>();
        im && engine::Engine::Current()->resources().Exists(path, {".png"}))
        im->SetSprite(path);
}

}  // namespace game
