/*
 * Emits short-lived particles, moves them and draws each as a textured quad. Play resets the
 * emission clock; Simulate, called from Update, then moves and removes old particles before it
 * emits new ones through Emit and SpawnOne. Once emission has ended and the last particle is gone,
 * Simulate runs the stop action a single time. DrawWorld reads the particles without changing
 * them, and the simulation space decides whether the node's transform is applied at birth or at
 * drawing.
 */
#include "engine/render/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/PropReader.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"

namespace engine {

namespace {
constexpr float kGravity = 9.81f;

// The first character of the raw JSON tells a list from a number. A missing key keeps the current
// range, 3 becomes {3, 3}, and a reversed [5, 2] becomes {2, 5}.
void ReadRange(const PropReader& r, std::string_view key, ParticleEffect::Range& out) {
    std::string raw = r.RawJson(key);
    if (raw.empty()) return;
    if (raw[0] == '[') {
        std::vector<float> v;
        r.Read(key, v);
        if (v.size() != 2) r.Fail(std::string(key) + " must be a number or [min, max]");
        out = {std::min(v[0], v[1]), std::max(v[0], v[1])};
    } else {
        float f = 0;
        r.Read(key, f);
        out = {f};
    }
}
}  // namespace

// A fixed value takes nothing from the random source, so it does not shift the draws that follow.
float ParticleEffect::Range::Draw() const { return min == max ? min : Random::Float(min, max); }

// The absolute value keeps sizes positive on a mirrored node: an x scale of -2 gives 2.
float ParticleEffect::ScaleFactor() const { return node() ? std::fabs(node()->lossyScale().x) : 1.0f; }

// Particles still alive from an earlier run stay. _burstDone must keep the same length as bursts,
// so code that adds bursts during play has to call this again.
void ParticleEffect::Play() {
    _playing = true;
    _finishedHandled = false;
    _time = 0;
    _emitCarry = 0;
    _delayLeft = startDelay;
    _burstDone.assign(bursts.size(), false);
}

void ParticleEffect::Stop(bool clear) {
    _playing = false;
    if (clear) Clear();
}

void ParticleEffect::Clear() { _particles.clear(); }

// Particles over the limit are dropped, not queued: with 990 alive and a maximum of 1000, Emit(30)
// adds 10. A positive n also re-arms the stop action, even when Play was never called.
void ParticleEffect::Emit(int n) {
    for (int i = 0; i < n && static_cast<int>(_particles.size()) < maxParticles; ++i) SpawnOne();
    if (n > 0) _finishedHandled = false;
}

void ParticleEffect::SpawnOne() {
    // Emitter space: the emission axis is +x.
    Vec2 offset, dir{1, 0};
    switch (shape) {
        case ShapeType::Cone: {
            float a = Random::Float(-shapeAngle, shapeAngle);
            dir = Vec2{1, 0}.Rotated(a);
            offset = {0, Random::Float(-shapeRadius, shapeRadius)};
            break;
        }
        case ShapeType::Circle: {
            float a = Random::Float(0, shapeArc);
            dir = Vec2{1, 0}.Rotated(a);
            // The square root spreads particles evenly over the disc: a draw of 0.25 lands at half
            // the radius, which encloses a quarter of the area. Without it they would crowd the
            // centre.
            offset = dir * (shapeRadius * std::sqrt(Random::Value()));
            break;
        }
        case ShapeType::Box:
            offset = {Random::Float(-shapeBox.x * 0.5f, shapeBox.x * 0.5f),
                      Random::Float(-shapeBox.y * 0.5f, shapeBox.y * 0.5f)};
            break;
        case ShapeType::Point:
            break;
    }
    Particle p;
    // The order of these draws is part of a seeded run's result; reordering them changes the
    // particles.
    float speed = startSpeed.Draw();
    // DrawWorld divides by life, so it must stay above zero.
    p.life = std::max(startLifetime.Draw(), 1e-4f);
    p.size = startSize.Draw();
    p.rotation = startRotation.Draw();
    p.spin = rotationSpeed.Draw();
    p.color = randomColor ? Color::Lerp(startColor, startColorMax, Random::Value()) : startColor;
    if (simulationSpace == Space::World && node()) {
        // World particles take the node's transform once, at birth, and then no longer follow it.
        // A speed of 5 on a node scaled by 2 becomes 10 world units per second.
        float s = ScaleFactor(), z = node()->eulerAngles().z;
        p.pos = node()->position().xy() + (offset * s).Rotated(z);
        p.vel = (dir * (speed * s)).Rotated(z);
        p.size *= s;
        p.rotation += z;
    } else {
        p.pos = offset;
        p.vel = dir * speed;
    }
    _particles.push_back(p);
}

void ParticleEffect::Simulate(float dt) {
    if (dt < 0) dt = 0;
    // Age and move what is alive.
    Vec2 g{0, -kGravity * gravityModifier};
    // Turned against the node's rotation, so that gravity still points down once drawing rotates
    // the particles with the node.
    if (simulationSpace == Space::Local && node()) g = g.Rotated(-node()->eulerAngles().z);
    // With drag 2 and a step of 0.1 s, 0.8 of the velocity remains. The floor at 0 stops a long
    // step from reversing the motion.
    const float keep = std::max(0.0f, 1.0f - drag * dt);
    for (auto& p : _particles) {
        p.age += dt;
        p.vel += g * dt;
        p.vel = p.vel * keep;
        p.pos += p.vel * dt;
        p.rotation += p.spin * dt;
    }
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.life; });

    if (_playing) {
        float step = dt;
        if (_delayLeft > 0) {
            _delayLeft -= step;
            // Time left over from the delay goes to emission: a 0.1 s delay and a 0.25 s step
            // leave 0.15 s. The -1 marks a delay still running.
            step = _delayLeft > 0 ? -1.0f : -_delayLeft;
            if (_delayLeft <= 0) _delayLeft = 0;
        }
        if (step >= 0) {
            float prev = _time;
            _time += step;
            // Each pass covers one cycle. With duration 1, a step from 0.9 to 1.2 emits for the
            // last 0.1 s, re-arms the bursts, then emits for 0.2 s of the next cycle. The limit
            // keeps a tiny duration from stalling the frame.
            for (int guard = 0; guard < 64; ++guard) {
                float end = std::min(_time, duration);
                for (size_t i = 0; i < bursts.size(); ++i)
                    if (!_burstDone[i] && bursts[i].time <= end) {
                        _burstDone[i] = true;
                        Emit(static_cast<int>(std::lround(bursts[i].count.Draw())));
                    }
                _emitCarry += rateOverTime * std::max(0.0f, end - prev);
                // The fraction is carried over: at 10 per second and 0.016 s steps, the seventh
                // step reaches 1.12, emits one and keeps 0.12.
                int n = static_cast<int>(_emitCarry);
                _emitCarry -= n;
                Emit(n);
                if (_time < duration) break;
                if (looping && duration > 0) {
                    _time -= duration;
                    prev = 0;
                    _burstDone.assign(bursts.size(), false);
                    continue;
                }
                _playing = false;
                _time = duration;
                break;
            }
        }
    }

    if (!_playing && _particles.empty() && !_finishedHandled) {
        // Set before the action, so it runs once until Play or Emit clears the flag.
        _finishedHandled = true;
        if (node() && stopAction == StopAction::Destroy)
            engine::Destroy(node());
        else if (node() && stopAction == StopAction::Disable)
            node()->SetActive(false);
    }
}

void ParticleEffect::Update() { Simulate(Time::deltaTime()); }

void ParticleEffect::SetTexture(const std::string& path) {
    _texturePath = path;
    _tex.reset();
    _loadTried = false;
}

void ParticleEffect::DrawWorld(Renderer& r, const Camera& cam) {
    if (!node() || node()->isDestroying() || _particles.empty()) return;
    if (!_tex && !_loadTried) {
        _loadTried = true;
        _tex = _texturePath.empty() ? r.SoftDotTexture() : r.LoadTexture(_texturePath);
    }
    if (!_tex) return;
    // A particle's size is its width; a 64 by 128 picture is drawn twice as tall.
    const float aspect = _tex->width > 0 ? static_cast<float>(_tex->height) / _tex->width : 1.0f;
    const bool local = simulationSpace == Space::Local;
    // World particles already had scale and rotation applied in SpawnOne, so applying them here
    // would count them twice.
    const float s = local ? ScaleFactor() : 1.0f;
    const float z = local ? node()->eulerAngles().z : 0.0f;
    _verts.clear();
    _verts.reserve(_particles.size() * 6);
    for (const auto& p : _particles) {
        float t = Clamp01(p.age / p.life);
        Color tint = Color::Lerp(colorStart, colorEnd, t);
        Color c{p.color.r * tint.r, p.color.g * tint.g, p.color.b * tint.b, p.color.a * tint.a};
        if (c.a <= 0) continue;
        float size = p.size * s * (sizeStart + (sizeEnd - sizeStart) * t);
        if (size <= 0) continue;
        Vec2 center = local ? node()->TransformPoint(Vec3(p.pos, 0)).xy() : p.pos;
        float angle = alignToVelocity ? std::atan2(p.vel.y, p.vel.x) * kRad2Deg + z : p.rotation + z;
        float hw = size * 0.5f, hh = size * aspect * 0.5f;
        Vec2 corners[4] = {{-hw, hh}, {hw, hh}, {hw, -hh}, {-hw, -hh}};  // TL, TR, BR, BL
        Vec2 sp[4];
        for (int k = 0; k < 4; ++k) sp[k] = cam.WorldToScreen(center + corners[k].Rotated(angle));
        Color32 q = Color32::From(c);
        _verts.push_back({sp[0], q, {0, 0}});
        _verts.push_back({sp[1], q, {1, 0}});
        _verts.push_back({sp[2], q, {1, 1}});
        _verts.push_back({sp[2], q, {1, 1}});
        _verts.push_back({sp[3], q, {0, 1}});
        _verts.push_back({sp[0], q, {0, 0}});
    }
    r.DrawGeometry(_tex.get(), _verts);
}

void ParticleEffect::Deserialize(PropReader& r) {
    r.Read("duration", duration);
    r.Read("looping", looping);
    r.Read("playOnAwake", playOnAwake);
    r.Read("startDelay", startDelay);
    r.Read("rateOverTime", rateOverTime);
    // Unlike the other properties, bursts are emptied first, so reading again does not append
    // duplicates.
    bursts.clear();
    for (auto& b : r.Objects("bursts")) {
        Burst burst;
        b.Read("time", burst.time);
        ReadRange(b, "count", burst.count);
        bursts.push_back(burst);
    }
    ReadRange(r, "startLifetime", startLifetime);
    ReadRange(r, "startSpeed", startSpeed);
    ReadRange(r, "startSize", startSize);
    ReadRange(r, "startRotation", startRotation);
    ReadRange(r, "rotationSpeed", rotationSpeed);
    r.Read("startColor", startColor);
    // Giving a second colour is what switches on the random blend.
    if (r.Read("startColorMax", startColorMax)) randomColor = true;
    if (auto c = r.Object("colorOverLifetime"); !c.empty()) {
        c.Read("start", colorStart);
        c.Read("end", colorEnd);
    }
    if (auto s = r.Object("sizeOverLifetime"); !s.empty()) {
        s.Read("start", sizeStart);
        s.Read("end", sizeEnd);
    }
    r.Read("gravityModifier", gravityModifier);
    r.Read("drag", drag);
    if (auto sh = r.Object("shape"); !sh.empty()) {
        std::string type;
        if (sh.Read("type", type)) {
            if (type == "cone")
                shape = ShapeType::Cone;
            else if (type == "circle")
                shape = ShapeType::Circle;
            else if (type == "box")
                shape = ShapeType::Box;
            else if (type == "point")
                shape = ShapeType::Point;
            else
                sh.Fail("shape type must be cone, circle, box or point");
        }
        sh.Read("angle", shapeAngle);
        sh.Read("radius", shapeRadius);
        sh.Read("arc", shapeArc);
        sh.Read("size", shapeBox);
    }
    std::string space;
    if (r.Read("simulationSpace", space)) {
        if (space == "World")
            simulationSpace = Space::World;
        else if (space == "Local")
            simulationSpace = Space::Local;
        else
            r.Fail("simulationSpace must be Local or World");
    }
    r.Read("alignToVelocity", alignToVelocity);
    std::string tex;
    if (r.Read("texture", tex)) SetTexture(tex);
    r.Read("sortingOrder", _sortingOrder);
    r.Read("maxParticles", maxParticles);
    if (maxParticles < 0) r.Fail("maxParticles must not be negative");
    std::string stop;
    if (r.Read("stopAction", stop)) {
        if (stop == "None")
            stopAction = StopAction::None;
        else if (stop == "Disable")
            stopAction = StopAction::Disable;
        else if (stop == "Destroy")
            stopAction = StopAction::Destroy;
        else
            r.Fail("stopAction must be None, Disable or Destroy");
    }
}

void ParticleEffect::OnEnable() {
    if (Renderer* r = Renderer::Current()) r->AddWorld(this);
    // Runs on every enabling, so switching the node off and on restarts the effect.
    if (playOnAwake) Play();
}
void ParticleEffect::OnDisable() {
    if (Renderer* r = Renderer::Current()) r->RemoveWorld(this);
}
ParticleEffect::~ParticleEffect() {
    if (Renderer* r = Renderer::Current()) r->RemoveWorld(this);
}

}  // namespace engine
