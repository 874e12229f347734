#pragma once
#include <memory>

#include "game/config/DataBase.h"

namespace game {

class DangerTip;

// Common base of the hazards a target switches on.
class DangerBase {
public:
    explicit DangerBase(std::shared_ptr<const DangerData> d) : data(std::move(d)) {}
    virtual ~DangerBase() = default;
    float min = 0;
    float max = 0;
    std::shared_ptr<const DangerData> data;
    float timer = 0;
    DangerTip* dangerTip = nullptr;

    // Acts once (timed hazards).
    virtual void Deal() {}
    // Ends the hazard and undoes its lasting effects.
    virtual void Close() {}
    // Advances by t seconds; Deal runs when the timer runs out.
    void Loop(float t) {
        timer -= t;
        if (timer <= 0) Deal();
    }
};

// The hazard object for a record, by its Type; null for an unknown type.
std::unique_ptr<DangerBase> MakeDanger(std::shared_ptr<const DangerData> d);

}  // namespace game
