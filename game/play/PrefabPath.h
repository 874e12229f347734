#pragma once
#include <string>

#include "engine/core/Component.h"

namespace game {

// Marks an object the tower snapshot can rebuild: type 1 a tiled block (with its colour),
// any other type an instance of the resource at `path`.
class PrefabPath : public engine::Component {
    ENGINE_COMPONENT(PrefabPath)
public:
    int type = 0;
    std::string path;
    std::string color;
    void Init(const std::string& p, int t, const std::string& c) {
        path = p;
        type = t;
        color = c;
    }
    void Deserialize(engine::PropReader& r) override;
};

// Marker type with no behaviour (kept for layouts that carry it).
class CubeUpTrigger : public engine::Component {
    ENGINE_COMPONENT(CubeUpTrigger)
};

}  // namespace game
