#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/config/DataBase.h"

namespace engine {
class SpriteRenderer;
class Rigidbody2D;
class Collider2D;
class PolygonCollider2D;
}  // namespace engine

namespace game {

class CubeCell;
class GameMgr;

// Constraint flags of a block's body (the values the save file keeps).
constexpr int kFreezeNothing = 0;
constexpr int kFreezeY = 2;
constexpr int kFreezeAllMotion = 7;

// Block kinds (cubeType).
enum CubeKind { kIrregular = -1, kOrdinary = 0, kGold = 1, kJelly = 2, kStable = 4 };

// Behaviour of every block of the tower: falling, landing, freezing, damage, ice, pictures.
class CubeController : public engine::Component {
    ENGINE_COMPONENT(CubeController)
public:
    float horizontalMove = 2;
    float dirX = 0;
    int speed = 1;
    std::string colorStr;
    float health = 0;
    float temp = 0;
    bool isStatic = false;
    engine::Ref<engine::Node> iceObj;
    float fallenDis = 0;
    engine::Vec3 _oldPos;
    float _timer = 0;
    std::shared_ptr<const CubeData> data;
    bool isDamage = false;
    float _timerDamage = 0;
    bool isDead = false;
    engine::Rigidbody2D* body = nullptr;
    CubeCell* cell = nullptr;
    int cubeType = 0;
    bool _isGold = false;
    float _goldTimer = 0;
    engine::Vec3 _preSecPos;
    std::vector<engine::Ref<engine::Node>> _others;
    bool _isStick = false;
    float _stickTimer = 0;
    std::string breakStr;
    bool _isDead = false;
    engine::Collider2D* col2D = nullptr;
    bool inCloud = false;
    float _missedFor = 0;  // seconds this falling block has had nothing left to land on
    static constexpr float kMissedGrace = 0.25f;
    float oldMovePosX = 0;

    void Init(std::shared_ptr<const CubeData> d);
    void SetDir(int key);
    void InitDir();
    void SetRot();
    void ChangePicture();
    void ChangePicture2(float rot);
    void ChangePictureHp();
    void AddHp(float hp);
    void AddTemp(float t);
    void SetTemp(float t);
    void OnDead();
    void OnCreate();
    void TouchMove(engine::Vec3 pos);
    void OnEnd() { dirX = 0; }
    void SetConstraints(int c);
    int GetConstraints() const;
    // Back to per-frame updates (damage, a joint to make): a frozen block otherwise rests.
    void Wake();
    bool _resting = false;  // on the manager's resting list
    static engine::Vec3 GetStableRandomPos(const engine::PolygonCollider2D& col);

    // Crack level of an amount of damage: "", "少", "中" or "多".
    static std::string CrackLevel(float health);
    // Surface material index of an ice level: 10 none … 0 full.
    static int MaterialIndex(float temp);

    void Awake() override;
    void Update() override;
    void OnCollisionEnter2D(const engine::Collision2D& c) override;
    void OnDestroy() override;
    void Deserialize(engine::PropReader& r) override;

    // How the last landing sounded (for tests): "down1", "down2" or "".
    std::string lastLandingSound;

private:
    // Update's parts.
    void TickTimers(float dt);
    void JoinStickPartner();
    void UpdateLanded(GameMgr& mgr, const engine::Vec3& p, float dt);
    void UpdateFalling(GameMgr& mgr, const engine::Vec3& p, float dt);
    // Shows each tile the picture of the block's current key; `turn` orients the pictures.
    void RePicture(const std::function<void(engine::Node*)>& turn);
    void ApplyIce(float a);
    void SetMaterialIndex(int index);
    std::vector<engine::Ref<engine::SpriteRenderer>> _iceViews;
    bool _iceCached = false;
    float _iceAlpha = -1;     // the alpha the ice pictures were last given
    int _materialIndex = -1;  // the surface material last given to the body
    static constexpr double kLandingLookBack = 0.2;
    std::deque<std::pair<double, engine::Vec3>> _trail;
};

}  // namespace game
