#pragma once
// The physics module's own bookkeeping, shared by its .cpp files. Box2D types are only
// forward-declared here; the game never includes this header.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsChecks.h"
#include "engine/physics/PhysicsProfile.h"
#include "engine/physics/PhysicsTypes.h"

class b2World;
class b2Body;
class b2Fixture;
class b2Joint;
class b2Contact;

namespace engine {
class Engine;
class Node;
class Component;
class Rigidbody2D;
class Collider2D;
class CompositeCollider2D;
class FixedJoint2D;
class PropReader;
}  // namespace engine

namespace engine::physics_detail {

// One Box2D body and the node whose transform drives it: a Rigidbody2D's, or the static
// body of a collider that has no Rigidbody2D above it.
struct BodyLink {
    b2Body* body = nullptr;
    Node* node = nullptr;
    Rigidbody2D* rb = nullptr;
    Collider2D* staticOwner = nullptr;
    Vec3 scale{1, 1, 1};                 // node's world scale the fixtures were built for
    std::vector<Collider2D*> colliders;  // colliders whose fixtures sit on this body
    int index = -1;                      // slot in World::_slots
    int moverIndex = -1;                 // slot in World::_movers
    uint64_t movedStep = 0;              // the step code last placed the body
    uint64_t bodiesRun = 0;              // the last area it was listed in for OnTriggerBodies2D
    uint64_t placedStep = 0;             // the step it was put on World::_movedPlaces in, at placeIndex
    size_t placeIndex = 0;
};

struct TriggerState;  // WorldDetail.h
struct TriggerArea;   // WorldDetail.h
struct Listener;      // WorldDetail.h

// The world behind PhysicsWorld, in parts: PhysicsWorld.cpp (the step's phases and the profile),
// WorldBuild.cpp (queues, fixtures, the flush), WorldBodySync.cpp (bodies and nodes, moved
// places), WorldTriggers.cpp (trigger areas), WorldContacts.cpp (collision pairs and enters),
// WorldRays.cpp (queries and ray memos), WorldGuards.cpp (joints and lost bodies),
// WorldValidate.cpp (the cache checks of debug builds).

class World {
public:
    explicit World(Engine& e);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Engine& engine() { return _engine; }
    b2World* native() { return _world.get(); }

    void Step(float dt);
    // Builds what is waiting (bodies, fixtures, composites, joints) now.
    void Flush();

    // Component hooks.
    void Enable(Rigidbody2D* rb);
    void Disable(Rigidbody2D* rb);
    void Enable(Collider2D* c);
    void Disable(Collider2D* c);
    void Enable(FixedJoint2D* j);
    void Disable(FixedJoint2D* j);
    void Forget(Rigidbody2D* rb);
    void Forget(Collider2D* c);
    void Forget(FixedJoint2D* j);
    // c's own shape or role changed: rebuild it (and the composite it feeds) at the next step.
    void ShapeChanged(Collider2D* c);
    void Queue(Collider2D* c);
    void Queue(FixedJoint2D* j);

    // Rigidbody2D settings applied to a live body.
    void ApplyBodySettings(Rigidbody2D* rb);
    void ApplyMaterial(Collider2D* c);
    void ApplyMaterials(Rigidbody2D* rb);
    float MassOf(Rigidbody2D* rb);
    // A force or torque went into a body: clear forces after the next step.
    void NoteForce() { _forcesApplied = true; }

    // Queries (layerMask tests 1 << node->layer; triggers are never returned).
    RaycastHit2D Raycast(Vec2 origin, Vec2 dir, float distance, uint32_t layerMask, const Collider2D* likely = nullptr);
    RaycastHit2D Raycast(Vec2 origin, Vec2 dir, float distance, uint32_t layerMask, RaycastMemo& memo);
    std::vector<Collider2D*> OverlapPointAll(Vec2 p, uint32_t layerMask);
    std::vector<Collider2D*> OverlapBoxAll(Vec2 centre, Vec2 size, float angleDeg, uint32_t layerMask);

    Vec2 gravity() const;
    void SetGravity(Vec2 g);
    int velocityIterations = 8;
    int positionIterations = 3;

    size_t bodyCount() const { return _slots.size(); }
    size_t fixtureCount() const;
    size_t triggerCount() const { return _triggers.size(); }
    size_t raysRemembered() const { return _raysRemembered; }
    const std::vector<Ref<Rigidbody2D>>& movedBodies() const { return _moved; }
    const PhysicsProfile& profile() const { return _profile; }
    void ResetProfile() { _profile = {}; }

#if STRATOSTACK_PHYSICS_CHECKS
    // Every cache against a fresh query: moved places, settled areas and the colliders' area
    // counts, and the ray memos answered since the last step. Call right after a step (or after
    // queries that follow it); returns what disagrees, empty when all is well.
    std::vector<std::string> Validate();
#endif

    // Contact listener entry points.
    void OnBeginContact(b2Contact* c);
    void OnEndContact(b2Contact* c);
    void OnJointGone(b2Joint* j);

private:
    struct PairKey {
        const Collider2D* a;
        const Collider2D* b;
        bool operator==(const PairKey&) const = default;
    };
    struct PairHash {
        size_t operator()(const PairKey& k) const {
            auto x = reinterpret_cast<uintptr_t>(k.a), y = reinterpret_cast<uintptr_t>(k.b);
            return std::hash<uintptr_t>()(x * 0x9E3779B97F4A7C15ull ^ (y + 0x632BE59BD9B4E019ull));
        }
    };
    struct PairState {
        int count = 0;
        int held = 0;  // steps left to wait for a contact that our own rebuild cut
    };
    struct ContactEvent {
        Ref<Collider2D> a, b;
        Vec2 point, normal;  // normal points from a to b
    };
    enum class TriggerKind : uint8_t { Enter, Stay, Exit };
    // Raw pointers: nothing is freed during a physics step (the engine frees at frame end).
    struct TriggerEvent {
        Collider2D* trigger;
        Collider2D* other;
        TriggerKind kind;
    };

    // The step's phases, in order (see Step).
    void BeginStep();
    size_t SyncIn();        // bodies placed where code moved their nodes
    size_t BuildWaiting();  // this step's flush: components built
    void Solve(float dt);   // Box2D's step, frozen axes held
    size_t SyncOut();       // bodies written back
    size_t FlushQueues();   // Flush's work: components built
    void SyncRigidbody(Rigidbody2D* rb);
    void SyncCollider(Collider2D* c);
    void SyncJoint(FixedJoint2D* j);
    void CreateBody(Rigidbody2D* rb);
    void DropBody(Rigidbody2D* rb);
    void Teardown(Collider2D* c, bool deliverExits);
    void DestroyBody(BodyLink& link);
    void AddLink(BodyLink& link);
    void RemoveLink(BodyLink& link);
    BodyLink* OwnStaticBody(Collider2D* c);
    void BuildFixtures(Collider2D* c, BodyLink& link);
    void DropFixtures(Collider2D* c, bool hold);
    void DropTrigger(Collider2D* c, bool deliverExits);
    void LeaveTriggers(Collider2D* c, bool deliverExits);
    // What the per-step scans read, kept together so a tower of sleeping bodies costs little.
    struct LinkSlot {
        Node* node;
        uint64_t version;  // node->transformVersion() when body and node last agreed
        b2Body* body;
        BodyLink* link;
        Rigidbody2D* rb;  // null for a collider's own static body
    };
    // Bodies that can move on their own (not static, not frozen): the ones to write back.
    struct Mover {
        b2Body* body;
        BodyLink* link;
    };
    void UpdateMover(Rigidbody2D* rb);
    void NodeMoved(LinkSlot& slot);
    void RebuildLink(BodyLink& link);
    void UpdateAxisList(Rigidbody2D* rb);
    void PullTransform(LinkSlot& slot);
    void CheckJoints(float dt);
    // Awake bodies out past the world's bound, or with non-finite motion: disabled and their
    // nodes destroyed.
    void DropLostBodies();
    size_t EvaluateTriggers();  // areas looked at
    // The marks one pass of up to 64 areas leaves on the colliders it meets (WorldTriggers.cpp).
    struct PassMarks {
        uint32_t pass, lastPass;
        void Touch(Collider2D* o) const;
    };
    void EvaluateTriggerGroup(size_t first, size_t last, bool carry);
    void ListAreas(size_t first, size_t last, bool carry, const PassMarks& marks);
    void SearchAreas(size_t searched, size_t busy, const PassMarks& marks);
    void RecheckSettledAreas(size_t searched, const PassMarks& marks);
    void CloseAreas(size_t first, size_t last, uint32_t pass);
    struct AreaQuery;  // WorldTriggers.cpp
    void UpdateTriggerShapes(Collider2D* c, TriggerState& ts);
    void DeliverContacts();
    void DeliverTriggers();
    void ExpireHeldPairs();
    void QueueRigidbody(Rigidbody2D* rb);
    void MarkSubtree(Node* n);
    // The body may have moved in this step: it goes on the step's list with its bounds now
    // (called once the step has moved everything).
    void NoteMoved(BodyLink& link);
    // Code placed the body, or this step's flush made or dropped its fixtures: it counts as
    // moved, and is noted at the step's end.
    void MarkChanged(BodyLink& link);
    // The memo's answer brought up to date, when it can be without a search.
    bool Recast(const RaycastMemo& memo, Vec2 origin, Vec2 dir, float distance, uint32_t layerMask, RaycastHit2D& out);

    Engine& _engine;
    std::unique_ptr<b2World> _world;
    std::unique_ptr<Listener> _listener;
    b2Body* _ground = nullptr;  // anchor of joints without a connected body

    std::vector<LinkSlot> _slots;
    uint64_t _epochSeen = 0;  // Node::TransformEpoch() after the last write-back
    std::vector<Mover> _movers;
    std::vector<Rigidbody2D*> _axisFrozen;  // x or y frozen, not all
    std::vector<Collider2D*> _triggers;
    std::vector<FixedJoint2D*> _joints;            // live joints with a finite limit
    std::vector<BodyLink*> _lost;                  // this step's bodies out of the world
    bool _saidScale = false;                       // a refused scale was logged
    std::vector<Ref<Rigidbody2D>> _pendingForces;  // forces waiting for their body's fixtures
    std::vector<Ref<Rigidbody2D>> _moved;          // awake after a step of this frame
    uint64_t _movedFrame = ~0ull;

    std::vector<Rigidbody2D*> _dirtyBodies;
    std::vector<Collider2D*> _dirtyColliders;
    std::vector<FixedJoint2D*> _dirtyJoints;

    // Registered (enabled) components, so a world that goes first can cut their handles.
    std::vector<Rigidbody2D*> _allBodies;
    std::vector<Collider2D*> _allColliders;
    std::vector<FixedJoint2D*> _allJoints;

    std::unordered_map<PairKey, PairState, PairHash> _pairs;
    std::vector<PairKey> _heldPairs;
    bool _holdContacts = false;  // set while we rebuild fixtures or switch body types
    bool _inStep = false;
    bool _forcesApplied = false;
    std::vector<ContactEvent> _contactEvents;
    std::vector<TriggerEvent> _triggerEvents;
    std::vector<Component*> _stayReceivers;  // of the trigger whose stays are being delivered
    std::vector<Collider2D*> _bodyAreas;     // areas with bodies for OnTriggerBodies2D this step
    std::vector<Rigidbody2D*> _bodiesCall;   // the list being handed over
    uint64_t _bodiesRun = 0;
    std::vector<TriggerArea> _areas;
    size_t _looked = 0;              // areas with a shape this step
    bool _triggerSlotsMoved = true;  // areas added or removed since the last evaluation
    uint32_t _lastPass = 0;
    uint32_t _stamp = 0;
    uint64_t _stepNo = 0;
    // Bodies or fixtures built outside a step's own flush since the triggers last looked (those
    // built in it count as bodies that moved).
    bool _structureChanged = true;

    // What changed since a ray memo was taken or a settled area last looked. The epoch counts
    // the changes that are not bodies moving: fixtures made or dropped outside a step's own
    // flush, bodies switched on or off or given another type. The moved places are the bodies
    // that may have moved in the current step (those rebuilt in its flush too), with their bounds.
    struct MovedPlace {
        BodyLink* link;
        Vec2 centre, extent;  // its bounds (with a little slack): centre and half size
    };
    const uint64_t _serial;
    uint64_t _shapeEpoch = 1;
    std::vector<MovedPlace> _movedPlaces;
    std::vector<BodyLink*> _changed;  // links placed by code or rebuilt in this step
    bool _stepFlush = false;          // the flush at the start of a step is running
    size_t _raysRemembered = 0;
    PhysicsProfile _profile;

#if STRATOSTACK_PHYSICS_CHECKS
    // Validate's own records: each body's bounds at the last check, and the rays answered from
    // memos since the last step.
    struct RememberedRay {
        Vec2 origin, dir;
        float distance;
        uint32_t layerMask;
        RaycastHit2D hit;
        uint64_t epoch;
    };
    void CheckMovedPlaces(std::vector<std::string>& faults);
    void CheckAreas(std::vector<std::string>& faults);
    void CheckRays(std::vector<std::string>& faults);
    std::unordered_map<const BodyLink*, std::pair<Vec2, Vec2>> _checkBounds;
    uint64_t _checkStep = 0, _checkEpoch = 0;
    uint64_t _placesEpoch = 0;  // the shape epoch at the end of the step: the places' links live while it holds
    std::vector<RememberedRay> _checkRays;
#endif
};

// The world of the current engine (null without one).
World* CurrentWorld();

// "material": {"friction": f, "bounciness": b}; false when absent.
bool ReadMaterial(const PropReader& r, std::optional<PhysicsMaterial2D>& out);

}  // namespace engine::physics_detail
