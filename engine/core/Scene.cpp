/*
 * Swaps scenes by tearing down the old node tree and building a new one from parsed JSON. Requests
 * made during a frame only store a name; ProcessPending picks it up later and hands it to
 * LoadSceneNow. Surviving nodes hang under their own root, so unloading a scene does not reach
 * them.
 */
#include "engine/core/Scene.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/PropReader.h"
#include "engine/res/Prefab.h"
#include "engine/res/Resources.h"

namespace engine {

Scene::Scene(std::string name) : _name(std::move(name)), _root(std::make_unique<Node>("__scene_root")) {
    _root->_isSceneRoot = true;
}
// Defined here because the header only declares Node, and unique_ptr needs the full type to delete
// it.
Scene::~Scene() = default;

SceneManager::SceneManager(Engine& e) : _engine(e), _survivors(std::make_unique<Node>("__survivors")) {
    _survivors->_isSceneRoot = true;
}

SceneManager::~SceneManager() {
    // Orderly teardown so components get OnDestroy.
    UnloadActive();
    while (_survivors->childCount() > 0) _engine.DestroyImmediate(_survivors->GetChild(_survivors->childCount() - 1));
    _engine.ProcessDestroys();
}

const std::string& SceneManager::activeName() const {
    static const std::string none;
    return _active ? _active->name() : none;
}

void SceneManager::UnloadActive() {
    if (!_active) return;
    Node* root = _active->root();
    while (root->childCount() > 0) _engine.DestroyImmediate(root->GetChild(root->childCount() - 1));
    _active.reset();
}

void SceneManager::NewEmptyScene(const std::string& name) {
    UnloadActive();
    _active = std::make_unique<Scene>(name);
}

bool SceneManager::LoadSceneNow(const std::string& name) {
    std::string path = "Scenes/" + name;
    auto text = _engine.resources().LoadText(path);
    if (!text) {
        Log::Error("Scene {} not found", name);
        return false;
    }
    nlohmann::ordered_json doc;
    try {
        doc = nlohmann::ordered_json::parse(*text);
    } catch (const std::exception& ex) {
        Log::Error("Scene {}: {}", path, ex.what());
        return false;
    }
    // Comes after the parse, so a missing or malformed file leaves the old scene in place.
    UnloadActive();
    // Also drops calls without an owner and those scheduled during the teardown.
    _engine.scheduler().Clear();
    _active = std::make_unique<Scene>(name);
    try {
        PrefabBuilder::BuildScene(_engine, path + ".json", &doc, _active->root());
    } catch (const std::exception& ex) {
        Log::Error("Scene {} failed to load: {}", path, ex.what());
        return false;
    }
    Log::Debug("Scene {} loaded", name);
    return true;
}

void SceneManager::LoadScene(const std::string& name) {
    _pending = name;
    _pendingFrames = 0;
}

void SceneManager::LoadSceneAsync(const std::string& name) {
    _pending = name;
    // The first ProcessPending only counts 1 down to 0; the second one loads.
    _pendingFrames = 1;
}

void SceneManager::ProcessPending() {
    if (_pending.empty()) return;
    if (_pendingFrames > 0) {
        --_pendingFrames;
        return;
    }
    // Emptied before loading, so a LoadScene call made during the load stays pending for the next
    // pass.
    std::string name = std::move(_pending);
    _pending.clear();
    LoadSceneNow(name);
}

}  // namespace engine
