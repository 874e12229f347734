/*
 * Sets up the manager's wind object with an effect index, a force and a random left or right
 * direction, then switches it on; Close switches it off. DangerCloud reads the same object to
 * choose the side its clouds come from.
 */
#include "game/hazards/DangerWind.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "game/hazards/WindTrigger.h"
#include "game/play/GameMgr.h"

namespace game {

// Reads the number between the second and third underscore, or up to the end: "a_b_3_c" and
// "a_b_3" both give 3. Fewer than two underscores, an empty part, other characters as in "3x" or
// an overflow give 0.
int DangerWind::EffectIndex(const std::string& number) {
    size_t a = number.find('_');
    size_t b = a == std::string::npos ? a : number.find('_', a + 1);
    if (b == std::string::npos) return 0;
    size_t c = number.find('_', b + 1);
    std::string part = number.substr(b + 1, c == std::string::npos ? std::string::npos : c - b - 1);
    int v = 0;
    auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
    if (ec != std::errc() || ptr != part.data() + part.size()) return 0;
    return v;
}

DangerWind::DangerWind(std::shared_ptr<const DangerData> d) : DangerBase(std::move(d)) {
    GameMgr* m = GameMgr::Instance;
    WindTrigger* w = m ? m->wind.get() : nullptr;
    if (!w) return;
    w->index = EffectIndex(data->Number);
    // The index counts from 1, so the 0 from a failed parse is reported here too; the wind is
    // switched on all the same.
    if (w->index < 1 || w->index > static_cast<int>(w->winds.size()))
        engine::Log::Error("Wind {} names no wind effect", data->Number);
    w->force = data->num.GetOr("num1", 0);
    const bool right = engine::Random::Int(0, 1) == 1;
    w->Init(right ? engine::Vec3{1, 0, 0} : engine::Vec3{-1, 0, 0});
    w->node()->SetActive(true);
}

void DangerWind::Close() {
    GameMgr* m = GameMgr::Instance;
    if (m && m->wind) m->wind->node()->SetActive(false);
}

}  // namespace game
