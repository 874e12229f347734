#pragma once
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsTypes.h"
#include "game/common/OrderedMap.h"
#include "game/config/DataBase.h"
#include "game/play/NextCubeData.h"

namespace engine {
class Camera;
class Label;
class Image;
class Animator;
class Collider2D;
class PolygonCollider2D;
}  // namespace engine

namespace game {

class CubeController;
class DangerController;
class LineTrigger;
class MainView;
class WindTrigger;
class FreezeTrigger;
class BeamTrigger;

// The play scene's manager: tower container, camera, targets, spawning, growth and shrinking,
// and the frame loop of the play field.
class GameMgr : public engine::Component {
    ENGINE_COMPONENT(GameMgr)
public:
    GameMgr();
    ~GameMgr() override;

    static GameMgr* Instance;
    static bool _isOnNext;
    // A target's growth comes over the next few blocks: each lands on one a little smaller
    // than itself instead of one block dwarfing the tower's top.
    static constexpr int kGrowthSpawns = 6;

    float cubeScaleDown = 0.9f;
    const std::map<int, float> CubeScaleConstraints;
    engine::Ref<engine::Node> target;  // the drop guide
    engine::Ref<engine::Node> cubes;   // the tower container
    engine::Camera* _main = nullptr;
    bool isPause = false;
    engine::Ref<engine::Label> sizeView;
    engine::Ref<engine::Label> height2View;
    engine::Ref<engine::Label> countView;
    engine::Ref<engine::Node> stable;
    float lastY = 0;
    std::shared_ptr<const TargetData> curTarget;
    std::shared_ptr<const TargetData> preTarget;
    engine::Ref<LineTrigger> targetLine;
    engine::Ref<engine::Image> targetIcon;
    engine::Ref<engine::Label> targetName;
    float NoRuleRate = 0;
    bool _isCreate = false;
    std::unique_ptr<NextCubeData> nextCubeData;
    engine::Ref<engine::Node> cubeImage;
    engine::Ref<MainView> mainView;
    engine::Ref<engine::Node> _curCubeImage;
    bool _isCreateCube = false;
    float _createCubeTimer = 0;
    std::vector<NextStableData> _stablesTimer;
    bool _isOnBirth = false;
    float _curMaxScale = 0;
    bool _isOnBig = false;
    float _bigTimer = 0;
    bool _mainIsMove = false;
    engine::Vec3 _mainTargetPos;
    int speedPer = 1;
    bool _isNotScaleDown = true;
    bool IsSceneMove = false;
    std::unique_ptr<DangerController> dangerController;
    engine::Ref<engine::Node> nodes;
    std::vector<engine::Ref<engine::Node>> clouds;
    engine::Ref<WindTrigger> wind;
    engine::Ref<FreezeTrigger> freeze;
    std::vector<engine::Ref<engine::Node>> stones;
    std::vector<engine::Ref<engine::Node>> holes;
    std::vector<engine::Ref<engine::Node>> rays;
    engine::Ref<engine::Node> sun;
    engine::Ref<BeamTrigger> beamPrefab;
    engine::Ref<engine::Node> raysPrefab;
    std::vector<engine::PhysicsMaterial2D> material2DList;
    int holeCount = 0;
    int cubeCountHole = 0;
    int starCount = 0;
    int cubeCountStar = 0;
    engine::Ref<engine::Node> birthPoint;

    // The reward flow's continuation while no reward view can be shown (tests, the bot).
    std::function<void()> pendingRewardCallback;
    std::vector<std::shared_ptr<const Reward2Data>> pendingRewards;
    // Runs (and clears) the kept continuation, as confirming the choice would.
    void RunPendingRewardCallback();

    // Frame loop and pause.
    void SetPause(bool pause);
    float GetStaticY() const;
    float GetDeleteY() const;
    void OnBig(float per);
    void OnScales();
    void ScaleDown();
    void ScaleDown2(float v);
    void OnScales2();
    void SetTargetScale(float i, float x);
    // Frozen blocks rest out of the Update list; the manager watches the delete line for them.
    void AddResting(CubeController* c);
    size_t restingCount() const { return _resting.size(); }

    // Spawning.
    void CreateCube();
    bool IsOnBirthPoint() const;
    void CreateCubeDelay();
    CubeController* CreateCubeObj();
    std::unique_ptr<NextCubeData> GetNextCubeData(int type);
    void ResetNextCubeData(std::shared_ptr<const CubeData> data);
    bool ResetNextCubeData(int type, const std::string& color);
    void ShowCubeView(const CubeData& cubeData, const std::string& str, int dir);
    void ShowCubeView2(const CubeData* cubeData, const std::string& str, int dir);

    // Height, targets and camera.
    CubeController* GetMaxHeightCube() const;
    void CalcHeight();
    void SetTargetPos(float height, float size, float scale, engine::Vec3 max);
    void SetCameraPos(engine::Vec3 pos, float height);
    void OnNextTarget();
    void GetNextTargetRewards(const std::string& reward, bool isNext);
    void NextTarget();

    // The tower: landed blocks held up by the base, a platform or a frozen block, directly or
    // through blocks they touch. A block flung off it or sliding away beside it is not part of it.
    void TowerMembers(std::vector<CubeController*>& out) const;
    static engine::Rect2 BlockBounds(const CubeController& c);
    // The tower's box and whether there is one, as the last look at it found them.
    bool TowerKnown() const { return _towerKnown; }
    engine::Rect2 TowerBounds() const { return _towerBounds; }
    // Width of the portrait play field in world units.
    float PlayWidth() const;
    // The largest block scale at which the current level's widest block spans kSettleWidth of
    // the play field; growth past it shrinks the world at once (KeepScaleInBounds).
    float MaxLevelScale() const;
    void KeepScaleInBounds();
    // A spawning block's scale, kept so its widest side spans kMin..kMaxSpawnWidth of the view.
    float ClampSpawnScale(CubeController& block, float s);
    // The view between the HUD's top bar and the bottom buttons, in world units.
    engine::Rect2 PlayField() const;
    // Where the block may be when it wants to be at `want`: inside the view's sides and below the top bar.
    engine::Vec3 FitInPlayField(CubeController& block, engine::Vec3 want) const;
    // False once a falling block has nothing left to land on (beside and below the tower's
    // top, or out of view).
    bool CanStillLand(const CubeController& block) const;
    static constexpr float kSettleWidth = 0.36f;
    static constexpr float kMaxSpawnWidth = 0.45f;
    static constexpr float kMinSpawnWidth = 0.1f;
    static constexpr float kTopBarFrac = 0.135f;
    static constexpr float kBottomBarFrac = 0.14f;
    static constexpr float kBirthGrace = 1.0f;   // seconds the birth point may stay covered
    static constexpr float kFreezeBelow = 0.6f;  // of the block scale: a shrunk landed block freezes
    static constexpr float kGoneBelow = 0.01f;   // of the block scale: a frozen dot goes

    // Block assembly and platforms.
    static CubeController* Create(const CubeData& cubeData, const std::string& color, engine::Node* father);
    static CubeController* Create2(const CubeData& cubeData, const std::string& color);
    void Create3(int random, engine::Vec3 pos);

    // Engine calls.
    void Awake() override;
    void Start() override;
    void Update() override;
    void Deserialize(engine::PropReader& r) override;

    // The camera's node (for the snapshot and the adapter).
    engine::Node* CameraNode() const;
    // Shows the size label text (start-up and every measurement).
    void ShowSize();

private:
    void ChangeUnit();
    void ClearBirthPoint(float dt);
    void KeepTowerTopInView();
    void TrackClimb(float dt);
    mutable bool _towerKnown = false;
    mutable engine::Rect2 _towerBounds;  // every member's box, at the last look
    mutable float _towerTopEdge = 0;     // the top block's upper edge, at the last look
    float _birthBlockedFor = 0;
    bool _inNextTarget = false;
    float _growthLeft = 1;
    int _growthSpawnsLeft = 0;
    void GrowOverSpawns(float per);
    void GrowForSpawn();
    void SweepResting();
    float RestingKey(const CubeController& c) const;
    std::vector<engine::Ref<CubeController>> _resting;
    float _restingLowY = std::numeric_limits<float>::infinity();  // none rests below this
    void RunRewardCallback(bool isNext);
    std::vector<float> _materialFriction;
};

// Shown size: its decimal value cut to two decimals, shortest form.
std::string FormatSize(float size);

}  // namespace game
