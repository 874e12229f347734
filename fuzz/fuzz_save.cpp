// Feeds arbitrary bytes to the save file reader: it must reject them cleanly, never crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/save/GameData.h"
#include "game/save/SaveData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    std::string error;
    auto g = game::SaveData::Decode<game::GameData>(bytes, error);
    if (g) {
        // Whatever decodes must encode and decode again to the same graph.
        auto again = game::SaveData::Decode<game::GameData>(game::SaveData::Encode(*g), error);
        if (!again || !(*again == *g)) __builtin_trap();
    }
    return 0;
}
