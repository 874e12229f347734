#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Renderer.h"

namespace engine {

// Bursts and continuous streams of textured quads: explosions, meteor trails, sparkles, wind
// streaks, smoke. Emission points along the node's +x axis turned by its world z rotation.
// Random draws come from the engine's seeded source, so runs repeat.
//
// Prefab properties (ranges are a number or [min, max]):
//   "duration" (5 s), "looping" (true), "playOnAwake" (true), "startDelay" (0),
//   "rateOverTime" (10 per s), "bursts" ([{"time": 0, "count": 30}] — count may be a range),
//   "startLifetime" (5), "startSpeed" (5), "startSize" (1), "startRotation" (0, degrees),
//   "rotationSpeed" (0, degrees per s), "startColor" (white), "startColorMax" (optional: each
//   particle's colour is drawn between the two), "colorOverLifetime" ({"start": c, "end": c},
//   multiplies the start colour), "sizeOverLifetime" ({"start": 1, "end": 0}, multiplies the
//   start size), "gravityModifier" (0; 1 = 9.81 down), "drag" (0, per s),
//   "shape" ({"type": "cone"|"circle"|"box"|"point", "angle": 25 (cone half angle),
//   "radius": 1, "arc": 360 (circle), "size": [w, h] (box)}), "simulationSpace" ("Local" or
//   "World"), "alignToVelocity" (false: quads turn to face their motion), "texture" (picture
//   path; none = a soft dot), "sortingOrder", "maxParticles" (1000),
//   "stopAction" ("None", "Disable", "Destroy": what happens to the node once everything died).
// Sizes, speeds and the shape follow the node's lossy x scale.
class ParticleEffect : public Component, public WorldDrawable {
    ENGINE_COMPONENT(ParticleEffect)
public:
    struct Range {
        float min = 0, max = 0;
        Range() = default;
        Range(float v) : min(v), max(v) {}
        Range(float a, float b) : min(a), max(b) {}
        float Draw() const;
    };
    struct Burst {
        float time = 0;
        Range count{0};
    };
    enum class ShapeType { Cone, Circle, Box, Point };
    enum class Space { Local, World };
    enum class StopAction { None, Disable, Destroy };

    float duration = 5;
    bool looping = true;
    bool playOnAwake = true;
    float startDelay = 0;
    float rateOverTime = 10;
    std::vector<Burst> bursts;
    Range startLifetime{5}, startSpeed{5}, startSize{1}, startRotation{0}, rotationSpeed{0};
    Color startColor = Color::White();
    bool randomColor = false;
    Color startColorMax = Color::White();
    Color colorStart = Color::White(), colorEnd = Color::White();
    float sizeStart = 1, sizeEnd = 1;
    float gravityModifier = 0;
    float drag = 0;
    ShapeType shape = ShapeType::Cone;
    float shapeAngle = 25, shapeRadius = 1, shapeArc = 360;
    Vec2 shapeBox{1, 1};
    Space simulationSpace = Space::Local;
    bool alignToVelocity = false;
    int maxParticles = 1000;
    StopAction stopAction = StopAction::None;

    // Starts (or restarts) emitting from time 0.
    void Play();
    // Stops emitting; live particles finish their lives (or vanish too with clear).
    void Stop(bool clear = false);
    void Clear();
    // Emits n particles now.
    void Emit(int n);
    // Emitting (from Play until Stop or the end of a non-looping duration).
    bool isPlaying() const { return _playing; }
    // Emitting or still showing particles.
    bool isAlive() const { return _playing || !_particles.empty(); }
    int particleCount() const { return static_cast<int>(_particles.size()); }
    float time() const { return _time; }
    // Advances the effect by dt (Update calls this with the frame time).
    void Simulate(float dt);
    void SetTexture(const std::string& path);

    int sortingOrder() const override { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }

    void Deserialize(PropReader& r) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    ~ParticleEffect() override;
    void DrawWorld(Renderer& r, const Camera& cam) override;

    struct Particle {
        Vec2 pos, vel;  // world or node space, by simulationSpace
        float age = 0, life = 1, size = 1, rotation = 0, spin = 0;
        Color color;
    };
    const std::vector<Particle>& particles() const { return _particles; }

private:
    void SpawnOne();
    float ScaleFactor() const;

    std::vector<Particle> _particles;
    std::vector<bool> _burstDone;
    float _time = 0, _delayLeft = 0, _emitCarry = 0;
    bool _playing = false;
    bool _finishedHandled = true;
    std::string _texturePath;
    std::shared_ptr<Texture> _tex;
    bool _loadTried = false;
    int _sortingOrder = 0;
    std::vector<Vertex> _verts;
};

}  // namespace engine
