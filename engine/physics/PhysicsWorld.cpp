// The step itself: a short run of named phases, each timed into the profile. The order is the
// contract the rest of the world relies on: bodies placed where code moved them, then what
// waits built, then Box2D, then write-back (which lists the step's moved places), then joints,
// then trigger areas (which read the moved places), then the events. Handlers run only in the
// last two phases, after everything has been moved and looked at.
#include "engine/physics/PhysicsWorld.h"

#include <chrono>

#include "engine/core/Engine.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/FixedJoint2D.h"
#include "engine/physics/WorldDetail.h"

namespace engine {

namespace physics_detail {

namespace {

uint64_t NextWorldSerial() {
    static uint64_t last = 0;
    return ++last;
}

// Adds each phase's time to the profile: one clock read per phase, never per body. A phase that
// had nothing to do takes no read (a settled tower's step is a couple of microseconds, where
// reads add up); its moment goes to the next phase that had.
class PhaseClock {
public:
    explicit PhaseClock(PhysicsProfile& p) : _profile(p), _t(Clock::now()) {}
    void Lap(PhysicsPhase phase, size_t items) {
        if (items == 0) return;
        const Clock::time_point now = Clock::now();
        PhysicsProfile::Phase& ph = _profile[phase];
        ph.seconds += std::chrono::duration<double>(now - _t).count();
        ph.items += items;
        _t = now;
    }

private:
    using Clock = std::chrono::steady_clock;
    PhysicsProfile& _profile;
    Clock::time_point _t;
};

}  // namespace

World* CurrentWorld() {
    Engine* e = Engine::Current();
    return e ? &e->physics().impl() : nullptr;
}

World::World(Engine& e) : _engine(e), _serial(NextWorldSerial()) {
    _world = std::make_unique<b2World>(b2Vec2(0.0f, -9.81f));
    _listener = std::make_unique<Listener>();
    _listener->w = this;
    _world->SetContactListener(_listener.get());
    _world->SetDestructionListener(_listener.get());
    _world->SetAllowSleeping(true);
    // Box2D would zero every body's force after each step; we do it only after steps that had a
    // force (all forces come through Rigidbody2D), which saves a walk over a resting tower.
    _world->SetAutoClearForces(false);
}

World::~World() {
    // Normally the scene is gone by now; cut the handles of anything still registered.
    _world->SetContactListener(nullptr);
    _world->SetDestructionListener(nullptr);
    for (Rigidbody2D* rb : _allBodies) {
        rb->_world = nullptr;
        rb->_link.body = nullptr;
        rb->_link.colliders.clear();
        rb->_link.index = rb->_link.moverIndex = -1;
        rb->_allIndex = rb->_queueIndex = rb->_axisIndex = -1;
    }
    for (Collider2D* c : _allColliders) {
        c->_world = nullptr;
        c->_attached = nullptr;
        c->_fixtures.clear();
        c->_own.reset();
        delete c->_trigger;
        c->_trigger = nullptr;
        c->_inTriggers = 0;
        c->_allIndex = c->_queueIndex = -1;
    }
    for (FixedJoint2D* j : _allJoints) {
        j->_world = nullptr;
        j->_joint = nullptr;
        j->_allIndex = j->_queueIndex = j->_liveIndex = -1;
    }
}

Vec2 World::gravity() const { return V(_world->GetGravity()); }
void World::SetGravity(Vec2 g) { _world->SetGravity(B(g)); }

size_t World::fixtureCount() const {
    size_t n = 0;
    for (const b2Body* b = _world->GetBodyList(); b; b = b->GetNext())
        for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) ++n;
    return n;
}

void World::Step(float dt) {
    if (!(dt > 0)) return;
    BeginStep();
    PhaseClock clock(_profile);
    clock.Lap(PhysicsPhase::SyncIn, SyncIn());
    clock.Lap(PhysicsPhase::Build, BuildWaiting());
    Solve(dt);
    clock.Lap(PhysicsPhase::Solve, _slots.size());
    clock.Lap(PhysicsPhase::SyncOut, SyncOut());
    const size_t joints = _joints.size();
    CheckJoints(dt);
    clock.Lap(PhysicsPhase::Joints, joints);
    clock.Lap(PhysicsPhase::Triggers, EvaluateTriggers());
    const size_t contacts = _contactEvents.size();
    DeliverContacts();
    clock.Lap(PhysicsPhase::Collisions, contacts);
    const size_t triggerEvents = _triggerEvents.size() + _bodyAreas.size();
    DeliverTriggers();
    ExpireHeldPairs();  // after the handlers, which may hold pairs of their own
    clock.Lap(PhysicsPhase::TriggerEvents, triggerEvents);
#if STRATOSTACK_PHYSICS_CHECKS
    _placesEpoch = _shapeEpoch;
#endif
}

void World::BeginStep() {
    ++_stepNo;
    ++_profile.steps;
    _movedPlaces.clear();
#if STRATOSTACK_PHYSICS_CHECKS
    _checkRays.clear();
#endif
    if (_movedFrame != _engine.time().frameCount) {
        _movedFrame = _engine.time().frameCount;
        _moved.clear();
    }
}

size_t World::BuildWaiting() {
    // Made or changed since the last step: these count as bodies that moved in this step (not
    // as a new world for memos and areas).
    _stepFlush = true;
    const size_t built = FlushQueues();
    _stepFlush = false;
    return built;
}

void World::Solve(float dt) {
    // Frozen axes start the step still.
    for (Rigidbody2D* rb : _axisFrozen) {
        b2Body* b = rb->_link.body;
        rb->_preStep = V(b->GetPosition());
        if (!b->IsAwake()) continue;
        b2Vec2 v = b->GetLinearVelocity();
        b2Vec2 m = B(MaskAxes(*rb, V(v)));
        if (m.x != v.x || m.y != v.y) b->SetLinearVelocity(m);
    }

    _contactEvents.clear();
    _inStep = true;
    _world->Step(dt, velocityIterations, positionIterations);
    _inStep = false;
    if (_forcesApplied) {
        _world->ClearForces();
        _forcesApplied = false;
    }

    // And their coordinates go back.
    for (Rigidbody2D* rb : _axisFrozen) {
        b2Body* b = rb->_link.body;
        if (!b->IsAwake()) continue;
        b2Vec2 p = b->GetPosition();
        b2Vec2 v = b->GetLinearVelocity();
        if (HasFlag(rb->_constraints, RigidbodyConstraints2D::FreezePositionX)) {
            p.x = rb->_preStep.x;
            v.x = 0;
        }
        if (HasFlag(rb->_constraints, RigidbodyConstraints2D::FreezePositionY)) {
            p.y = rb->_preStep.y;
            v.y = 0;
        }
        b->SetTransform(p, b->GetAngle());
        b->SetLinearVelocity(v);
    }
}

}  // namespace physics_detail

// ---------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& e) : _impl(std::make_unique<physics_detail::World>(e)), _engine(e) {}
PhysicsWorld::~PhysicsWorld() = default;
void PhysicsWorld::Step(float dt) { _impl->Step(dt); }
void PhysicsWorld::Flush() { _impl->Flush(); }
Vec2 PhysicsWorld::gravity() const { return _impl->gravity(); }
void PhysicsWorld::SetGravity(Vec2 g) { _impl->SetGravity(g); }
size_t PhysicsWorld::bodyCount() const { return _impl->bodyCount(); }
size_t PhysicsWorld::fixtureCount() const { return _impl->fixtureCount(); }
size_t PhysicsWorld::triggerCount() const { return _impl->triggerCount(); }
size_t PhysicsWorld::raysRemembered() const { return _impl->raysRemembered(); }
const PhysicsProfile& PhysicsWorld::profile() const { return _impl->profile(); }
void PhysicsWorld::ResetProfile() { _impl->ResetProfile(); }
#if STRATOSTACK_PHYSICS_CHECKS
std::vector<std::string> PhysicsWorld::Validate() { return _impl->Validate(); }
#endif
b2World* PhysicsWorld::nativeWorld() { return _impl->native(); }
const std::vector<Ref<Rigidbody2D>>& PhysicsWorld::movedBodies() const { return _impl->movedBodies(); }

}  // namespace engine
