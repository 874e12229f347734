#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Node;
class Engine;

// The loaded scene: a hidden root whose children are the scene's top-level nodes.
class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    const std::string& name() const { return _name; }
    Node* root() const { return _root.get(); }

private:
    friend class SceneManager;
    std::string _name;
    std::unique_ptr<Node> _root;
};

// Loads scenes by name from assets/Scenes/<name>.json. Loading destroys every node of the
// current scene except those marked to survive scene loads.
class SceneManager {
public:
    explicit SceneManager(Engine& e);
    ~SceneManager();

    Scene* active() const { return _active.get(); }
    Node* survivorsRoot() const { return _survivors.get(); }
    const std::string& activeName() const;

    // Replaces the scene now. Must not be called from inside a component of the scene
    // (use LoadScene there). Returns false (and logs) when the scene file is missing or broken.
    bool LoadSceneNow(const std::string& name);
    // Replaces the scene at the end of the current frame.
    void LoadScene(const std::string& name);
    // Replaces the scene at the end of the next frame (the load runs in the background meanwhile).
    void LoadSceneAsync(const std::string& name);
    bool loadPending() const { return !_pending.empty(); }
    // Called by the engine at the end of each frame.
    void ProcessPending();
    // Builds an empty scene (tests and tools).
    void NewEmptyScene(const std::string& name);

private:
    void UnloadActive();
    Engine& _engine;
    std::unique_ptr<Scene> _active;
    std::unique_ptr<Node> _survivors;
    std::string _pending;
    int _pendingFrames = 0;
};

}  // namespace engine
