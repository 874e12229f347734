// The tower as the player sees it: which landed blocks belong to it, how big a block may be on
// screen, where a block may spawn and move, and what to do with blocks that can no longer land.
#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "game/blocks/CubeController.h"
#include "game/config/DataMgr.h"
#include "game/play/GameMgr.h"
#include "game/save/GameData.h"

namespace game {

using engine::Rect2;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kCell = 0.64f;   // a cell's side at block scale 1
constexpr float kTouch = 0.12f;  // blocks this close count as resting on each other
constexpr float kPortraitAspect = 9.0f / 16.0f;

Rect2 Grow(Rect2 r, float by) {
    r.min = r.min - Vec2{by, by};
    r.max = r.max + Vec2{by, by};
    return r;
}

bool IsBase(const engine::Node* n) { return n->name == "base(Clone)"; }

}  // namespace

Rect2 GameMgr::BlockBounds(const CubeController& c) {
    if (c.col2D) return c.col2D->bounds();
    Vec2 p = c.node()->position().xy();
    return {p, p};
}

void GameMgr::TowerMembers(std::vector<CubeController*>& out) const {
    out.clear();
    if (!cubes) return;
    struct Item {
        CubeController* c;
        Rect2 r;
        bool in;
    };
    std::vector<Item> items;
    items.reserve(cubes->childCount());
    bool anyRoot = false;
    for (size_t i = 0; i < cubes->childCount(); ++i) {
        engine::Node* n = cubes->GetChild(i);
        if (n->isDestroying()) continue;
        auto* c = n->GetComponent<CubeController>();
        if (!c || !c->isDead || c->_isDead) continue;
        // What holds the tower up: the base, the platforms and the blocks frozen for good.
        const bool root = IsBase(n) || c->cubeType == kStable || c->isStatic;
        anyRoot = anyRoot || root;
        items.push_back({c, Grow(BlockBounds(*c), kTouch * 0.5f), root});
    }
    if (!anyRoot) {
        // Nothing holds it up (a test scene without a base): every landed block counts.
        for (auto& it : items) out.push_back(it.c);
        return;
    }
    // Spread from the roots through touching blocks; a handful of passes settles any tower.
    for (bool grew = true; grew;) {
        grew = false;
        for (auto& a : items) {
            if (a.in) continue;
            for (auto& b : items)
                if (b.in && a.r.Intersects(b.r)) {
                    a.in = grew = true;
                    break;
                }
        }
    }
    for (auto& it : items)
        if (it.in) out.push_back(it.c);
}

CubeController* GameMgr::GetMaxHeightCube() const {
    std::vector<CubeController*> members;
    TowerMembers(members);
    CubeController* best = nullptr;
    float bestY = 0;
    Rect2 all;
    bool any = false;
    for (CubeController* c : members) {
        Rect2 b = BlockBounds(*c);
        if (!any) all = b;
        all.min = {std::min(all.min.x, b.min.x), std::min(all.min.y, b.min.y)};
        all.max = {std::max(all.max.x, b.max.x), std::max(all.max.y, b.max.y)};
        any = true;
        if (c->cubeType == kStable) continue;
        float y = c->node()->position().y;
        if (!best || y > bestY) {
            best = c;
            bestY = y;
        }
    }
    _towerKnown = any;
    if (any) _towerBounds = all;
    if (best) _towerTopEdge = BlockBounds(*best).max.y;
    return best;
}

float GameMgr::PlayWidth() const {
    float half = _main ? _main->orthographicSize : 12.0f;
    return 2 * half * kPortraitAspect;
}

float GameMgr::MaxLevelScale() const {
    const auto& p = DataMgr::GameData->player;
    float widest = 0;
    auto widestOf = [&](int level) {
        if (const auto* t = DataMgr::CubesMap.Get(level))
            for (const auto& d : *t)
                for (const auto& [k, w] : d->dir) widest = std::max(widest, static_cast<float>(w));
    };
    widestOf(p.cubeLevel);
    if (curTarget && curTarget->Complex2 > 0) widestOf(5);
    if (widest <= 0) widest = 4;
    return kSettleWidth * PlayWidth() / (kCell * widest);
}

void GameMgr::KeepScaleInBounds() {
    auto& p = DataMgr::GameData->player;
    const float cap = MaxLevelScale();
    if (!(p.scale > cap) && std::isfinite(p.scale)) return;
    // Growth outran the shrink: shrink the world about the tower top at once, so the blocks
    // keep a size that fits the view and every later block adds its full shown height.
    const float k = std::isfinite(p.scale) && p.scale > 0 ? cap / p.scale : 1.0f;
    p.scale = cap;
    ScaleDown2(k);
}

float GameMgr::ClampSpawnScale(CubeController& block, float s) {
    const Rect2 b = BlockBounds(block);
    const float scaleNow = block.node()->lossyScale().x;
    if (!(scaleNow > 0)) return s;
    // The block's widest side at scale s (cells turn by quarter turns: the box's longer side).
    const float side = std::max(b.Size().x, b.Size().y) / scaleNow * s;
    const float w = PlayWidth();
    float frac = side / w;
    if (frac > kMaxSpawnWidth)
        s *= kMaxSpawnWidth / frac;
    else if (frac < kMinSpawnWidth && frac > 0)
        s *= kMinSpawnWidth / frac;
    return s;
}

Rect2 GameMgr::PlayField() const {
    Rect2 view = _main ? _main->viewRect() : Rect2{{-6.75f, -12}, {6.75f, 12}};
    const float h = view.Size().y;
    view.max.y -= h * kTopBarFrac;
    view.min.y += h * kBottomBarFrac;
    return view;
}

Vec3 GameMgr::FitInPlayField(CubeController& block, Vec3 want) const {
    const Vec3 at = block.node()->position();
    Rect2 b = BlockBounds(block);
    // The box where the block would be at `want`.
    const Vec2 d = want.xy() - at.xy();
    b.min = b.min + d;
    b.max = b.max + d;
    const Rect2 f = PlayField();
    Vec3 out = want;
    if (b.max.x > f.max.x) out.x -= b.max.x - f.max.x;
    if (b.min.x < f.min.x) out.x += f.min.x - b.min.x;
    if (b.max.y > f.max.y) out.y -= b.max.y - f.max.y;
    return out;
}

bool GameMgr::CanStillLand(const CubeController& block) const {
    if (!_towerKnown) return true;
    const Rect2 b = BlockBounds(block);
    if (_main) {
        const Rect2 v = _main->viewRect();
        if (b.max.x < v.min.x || b.min.x > v.max.x || b.max.y < v.min.y) return false;
    }
    // Below the tower's top and beside all of it: nothing is left to land on.
    if (b.min.y < _towerTopEdge && (b.max.x < _towerBounds.min.x - kTouch || b.min.x > _towerBounds.max.x + kTouch))
        return false;
    return true;
}

void GameMgr::ClearBirthPoint(float dt) {
    if (!_isOnBirth) {
        _birthBlockedFor = 0;
        return;
    }
    _birthBlockedFor += dt;
    if (_birthBlockedFor < kBirthGrace || !birthPoint || !cubes) return;
    auto* area = birthPoint->GetComponent<engine::Collider2D>();
    if (!area) return;
    const Rect2 ref = area->bounds();
    std::vector<CubeController*> members;
    TowerMembers(members);
    float rise = 0;
    for (size_t i = 0; i < cubes->childCount(); ++i) {
        engine::Node* n = cubes->GetChild(i);
        auto* c = n->GetComponent<CubeController>();
        if (!c || !c->col2D || n->isDestroying()) continue;
        const Rect2 b = c->col2D->bounds();
        if (!b.Intersects(ref)) continue;
        if (std::find(members.begin(), members.end(), c) == members.end()) {
            // Stuck or flung up there, off the tower: it can only be in the way.
            engine::Log::Debug("Birth point: removing {} that covered it", n->name);
            engine::Destroy(n);
        } else {
            rise = std::max(rise, b.max.y - ref.min.y + 0.5f);
        }
    }
    if (rise > 0 && _main) {
        // The tower itself reaches up there: the camera climbs until the spawn is free.
        Vec3 to = _main->node()->position() + Vec3{0, rise, 0};
        _mainTargetPos = to;
        _mainIsMove = true;
        speedPer = std::max(speedPer, 4);
    }
    _birthBlockedFor = 0;
}

void GameMgr::KeepTowerTopInView() {
    if (!_main || _mainIsMove) return;
    // A fresh look at the tower: blocks may have fallen off or blown up since the last landing
    // (the missed-block test reads the same look).
    CubeController* top = GetMaxHeightCube();
    if (!top || !_towerKnown) return;
    const Rect2 f = PlayField();
    // The landing spot must stay above the buttons: the camera follows a tower top that
    // sank into the bottom band or rose out of the top one.
    if (_towerTopEdge < f.min.y + 1.0f || _towerTopEdge > f.max.y - 4.0f) {
        Vec3 p = top->node()->position();
        SetCameraPos({p.x, p.y + 4, -20}, static_cast<float>(DataMgr::GameData->player.curHeight));
    }
}

}  // namespace game
