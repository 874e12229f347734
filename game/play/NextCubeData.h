#pragma once
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "game/config/DataBase.h"

namespace game {

// The block the next spawn will make (shown in the preview).
struct NextCubeData {
    NextCubeData(int t, std::shared_ptr<const CubeData> d, std::string c, int dd)
        : data(std::move(d)), type(t), color(std::move(c)), dir(dd) {}
    std::shared_ptr<const CubeData> data;
    int type = 0;       // -1 irregular, 0 ordinary, 1 gold, 2 jelly
    std::string color;  // picture folder, or the irregular block's number
    int dir = 1;        // rotation key 1-4
};

// A stable platform waiting in the queue.
struct NextStableData {
    NextStableData(int k, engine::Vec3 p, float t) : key(k), pos(p), timer(t) {}
    int key = 1;  // side: +1 right of its reference point (slides left), -1 left
    engine::Vec3 pos;
    float timer = 0;
};

}  // namespace game
