#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/config/DataBase.h"

namespace engine {
class Node;
}

namespace game {

// Snapshot records of the last tower, part of the save file.

struct MyVector3 {
    static constexpr const char* TypeName = "MyVector3";
    float x = 0, y = 0, z = 0;

    MyVector3() = default;
    MyVector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    explicit MyVector3(const engine::Vec3& v) : x(v.x), y(v.y), z(v.z) {}
    engine::Vec3 ToVector3() const { return {x, y, z}; }

    template <class S, class V>
    static void Fields(S& s, V& v) {
        v("x", s.x);
        v("y", s.y);
        v("z", s.z);
    }
    bool operator==(const MyVector3&) const = default;
};

// One recorded object.
struct ComponentData {
    static constexpr const char* TypeName = "ComponentData";
    MyVector3 position;
    MyVector3 rotation;
    MyVector3 scale;
    std::vector<ComponentData> components;  // children, only for the two roots
    std::string name;
    std::optional<std::string> prefab;         // resource path of a re-created object
    std::shared_ptr<const CubeData> cubeData;  // the block type of a tiled block, stored whole
    std::string color;
    int32_t dirIndex = 0;
    float temp = 0;
    int32_t cubeType = 0;
    int32_t constraints2D = 0;  // bit 0 freeze x, bit 1 freeze y, bit 2 freeze rotation

    template <class S, class V>
    static void Fields(S& s, V& v) {
        v("position", s.position);
        v("rotation", s.rotation);
        v("scale", s.scale);
        v("components", s.components);
        v("name", s.name);
        v("prefab", s.prefab);
        v("cubeData", s.cubeData);
        v("color", s.color);
        v("dirIndex", s.dirIndex);
        v("temp", s.temp);
        v("cubeType", s.cubeType);
        v("constraints2D", s.constraints2D);
    }
    // Compares the block type by content, not by pointer.
    bool operator==(const ComponentData& o) const;
};

// The snapshot: the camera (with the scene decoration as its one entry) and the tower container.
struct MainSceneData {
    static constexpr const char* TypeName = "MainSceneData";
    std::optional<ComponentData> main;
    std::optional<ComponentData> cubes;

    template <class S, class V>
    static void Fields(S& s, V& v) {
        v("main", s.main);
        v("cubes", s.cubes);
    }
    bool operator==(const MainSceneData&) const = default;

    // Recording and rebuilding live with the play field (game/save/MainSceneDataOps.cpp).
    void Init();
    void SetMain(engine::Node* camera, engine::Node* decoration);
    void SetCubes(engine::Node* container);
    // Rebuilding takes the snapshot as outside input: paths stay inside the assets folder, at most
    // 2000 tower entries come back, and entries placed or shaped as we never record are left out
    // (each with a log line).
    void GetMain(engine::Node* camera) const;
    void GetCubes(engine::Node* container) const;
    static engine::Node* CreateCube(const ComponentData& d, engine::Node* parent);
};

}  // namespace game
