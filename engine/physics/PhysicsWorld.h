#pragma once
#include <memory>

namespace engine {

class Engine;

// The 2D physics world (Box2D). Placeholder interface; the physics module fills it in.
class PhysicsWorld {
public:
    explicit PhysicsWorld(Engine& e);
    ~PhysicsWorld();
    // One fixed step: push code-moved transforms to bodies, step Box2D, pull transforms back,
    // then deliver collision and trigger events to components.
    void Step(float dt);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    Engine& _engine;
};

}  // namespace engine
