#pragma once
#include "game/hazards/DangerBase.h"

namespace game {

// Wind: switches the wind field on, blowing left or right.
class DangerWind : public DangerBase {
public:
    explicit DangerWind(std::shared_ptr<const DangerData> d);
    void Close() override;
    // The wind effect a record asks for: the third "_" part of its number (0 when there is none).
    static int EffectIndex(const std::string& number);
};

}  // namespace game
