/*
 * Keeps a body's settings in component fields and carries them over to Box2D once a body exists.
 * Most setters store the value first, then change the body directly or ask the world to reapply
 * the settings. While there is no body, velocities, forces and sleep gather in the fields, and
 * World::CreateBody starts from them. Getters prefer the live body over the fields. Angles are
 * degrees here and radians in Box2D, so they are converted at each crossing.
 */
#include "engine/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include "engine/core/Node.h"
#include "engine/core/PropReader.h"

namespace engine {

using namespace physics_detail;

namespace {
b2Vec2 B(Vec2 v) { return {v.x, v.y}; }
Vec2 V(const b2Vec2& v) { return {v.x, v.y}; }
}  // namespace

// The world stores this link's address in the Box2D body's user data and gets back to the
// component through rb.
Rigidbody2D::Rigidbody2D() { _link.rb = this; }

Rigidbody2D::~Rigidbody2D() {
    // World's destructor nulls _world in bodies still registered, so a component that outlives its
    // world skips this call.
    if (_world) _world->Forget(this);
}

void Rigidbody2D::OnEnable() {
    // CurrentWorld() is null without a current engine; the lookup is then tried again at the next
    // enable.
    if (!_world) _world = CurrentWorld();
    if (_world) _world->Enable(this);
}

void Rigidbody2D::OnDisable() {
    if (_world) _world->Disable(this);
}

void Rigidbody2D::OnDestroy() {
    if (_world) _world->Forget(this);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D t) {
    if (t == _bodyType) return;
    _bodyType = t;
    if (_world) _world->ApplyBodySettings(this);
}

void Rigidbody2D::SetConstraints(RigidbodyConstraints2D c) {
    // Drops unknown bits before comparing: 12 (binary 1100) becomes 4, FreezeRotation.
    c = c & RigidbodyConstraints2D::FreezeAll;
    if (c == _constraints) return;
    _constraints = c;
    // ApplyBodySettings reads the constraints from the component, so the field has to be written
    // first.
    if (_world) _world->ApplyBodySettings(this);
}

void Rigidbody2D::SetSimulated(bool s) {
    if (s == _simulated) return;
    _simulated = s;
    if (_world) _world->ApplyBodySettings(this);
}

void Rigidbody2D::SetGravityScale(float g) {
    if (g == _gravityScale) return;
    _gravityScale = g;
    // Box2D does not wake a body for this: a sleeping one feels the new scale once something else
    // wakes it.
    if (_link.body) _link.body->SetGravityScale(g);
}

Vec2 Rigidbody2D::velocity() const {
    if (_link.body) return V(_link.body->GetLinearVelocity());
    return _velocity;
}

void Rigidbody2D::SetVelocity(Vec2 v) {
    if (HasFlag(_constraints, RigidbodyConstraints2D::FreezePositionX)) v.x = 0;
    if (HasFlag(_constraints, RigidbodyConstraints2D::FreezePositionY)) v.y = 0;
    if (frozenAll() || _bodyType == RigidbodyType2D::Static) v = {};
    _velocity = v;
    // Must come before the body is touched, because Box2D wakes a body that is given a nonzero
    // velocity.
    if (_sleptByCall) {
        _sleepVelocity = v;  // asleep on purpose: it moves when woken
        return;
    }
    if (_link.body) _link.body->SetLinearVelocity(B(v));
}

float Rigidbody2D::angularVelocity() const {
    if (_link.body) return _link.body->GetAngularVelocity() * kRad2Deg;
    return _angularVelocity;
}

void Rigidbody2D::SetAngularVelocity(float degPerSecond) {
    if (HasFlag(_constraints, RigidbodyConstraints2D::FreezeRotation) || frozenAll() ||
        _bodyType == RigidbodyType2D::Static)
        degPerSecond = 0;
    _angularVelocity = degPerSecond;
    if (_sleptByCall) {
        _sleepAngular = degPerSecond;
        return;
    }
    if (_link.body) _link.body->SetAngularVelocity(degPerSecond * kDeg2Rad);
}

// The cast is needed because MassOf may flush the world's queues, building waiting bodies and
// fixtures before it can sum anything.
float Rigidbody2D::mass() const { return _world ? _world->MassOf(const_cast<Rigidbody2D*>(this)) : 0.0f; }

Vec2 Rigidbody2D::position() const {
    // After code moves the node, this still gives the old place until the world's next SyncIn.
    if (_link.body) return V(_link.body->GetPosition());
    return node() ? node()->position().xy() : Vec2{};
}

float Rigidbody2D::rotation() const {
    if (_link.body) return _link.body->GetAngle() * kRad2Deg;
    return node() ? node()->rotationZ() : 0.0f;
}

void Rigidbody2D::SetSharedMaterial(const std::optional<PhysicsMaterial2D>& m) {
    if (m == _material) return;
    _material = m;
    if (_world) _world->ApplyMaterials(this);
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
    if (_bodyType != RigidbodyType2D::Dynamic || frozenAll()) return;
    if (_link.body) {
        if (_sleptByCall) return;  // held asleep until WakeUp
        if (mode == ForceMode2D::Force) {
            _link.body->ApplyForceToCenter(B(force), true);
            // Box2D's automatic clearing is off; without this note the force would stay on the
            // body and push again in later steps. Impulses change the velocity directly and need
            // no note.
            _world->NoteForce();
        } else
            _link.body->ApplyLinearImpulseToCenter(B(force), true);
        return;
    }
    // Calls add up: forces of 2 and 3 wait as 5. Forces and impulses are summed apart because a
    // force still has to act over a step's time.
    if (mode == ForceMode2D::Force)
        _pendingForce += force;
    else
        _pendingImpulse += force;
    _hasPending = true;
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (_bodyType != RigidbodyType2D::Dynamic || frozenAll()) return;
    if (_link.body) {
        if (_sleptByCall) return;
        if (mode == ForceMode2D::Force) {
            _link.body->ApplyTorque(torque, true);
            _world->NoteForce();
        } else
            _link.body->ApplyAngularImpulse(torque, true);
        return;
    }
    if (mode == ForceMode2D::Force)
        _pendingTorque += torque;
    else
        _pendingAngularImpulse += torque;
    _hasPending = true;
}

void Rigidbody2D::Sleep() {
    if (b2Body* b = _link.body) {
        // The velocity must be read before SetAwake(false), which zeroes it. A body Box2D had
        // already put to rest has none to remember, and a repeated Sleep() keeps what the first
        // one saved.
        if (b->IsAwake()) {
            _sleepVelocity = V(b->GetLinearVelocity());
            _sleepAngular = b->GetAngularVelocity() * kRad2Deg;
        } else if (!_sleptByCall) {
            _sleepVelocity = {};
            _sleepAngular = 0;
        }
        _sleptByCall = true;
        b->SetAwake(false);
        return;
    }
    if (!_sleptByCall) {
        _sleepVelocity = _velocity;
        _sleepAngular = _angularVelocity;
    }
    _sleptByCall = true;
    _startAsleep = true;
}

void Rigidbody2D::WakeUp() {
    bool restore = _sleptByCall;
    _sleptByCall = false;
    if (b2Body* b = _link.body) {
        bool wasAsleep = !b->IsAwake();
        b->SetAwake(true);
        // If a touch has already woken the body, its present velocity stands and the remembered
        // one is not applied.
        if (restore && wasAsleep && b->GetType() == b2_dynamicBody) {
            b->SetLinearVelocity(B(_sleepVelocity));
            b->SetAngularVelocity(_sleepAngular * kDeg2Rad);
        }
        return;
    }
    _startAsleep = false;
    if (restore) {
        _velocity = _sleepVelocity;
        _angularVelocity = _sleepAngular;
    }
}

bool Rigidbody2D::IsSleeping() const {
    if (_link.body) return !_link.body->IsAwake();
    return _startAsleep;
}

void Rigidbody2D::Deserialize(PropReader& r) {
    std::string type;
    if (r.Read("bodyType", type)) {
        if (type == "Dynamic")
            _bodyType = RigidbodyType2D::Dynamic;
        else if (type == "Kinematic")
            _bodyType = RigidbodyType2D::Kinematic;
        else if (type == "Static")
            _bodyType = RigidbodyType2D::Static;
        else
            r.Fail("bodyType must be \"Dynamic\", \"Kinematic\" or \"Static\", not \"" + type + "\"");
    }
    int c = 0;
    if (r.Read("constraints", c)) {
        // The three flag bits give 0 to 7; 5 is FreezePositionX (1) with FreezeRotation (4).
        if (c < 0 || c > 7) r.Fail("constraints must be 0..7");
        _constraints = static_cast<RigidbodyConstraints2D>(c);
    }
    r.Read("gravityScale", _gravityScale);
    r.Read("simulated", _simulated);
    ReadMaterial(r, _material);
}

}  // namespace engine
