/*
 * Checks the PNG signature and the IHDR tag in the first 24 bytes, then reads the big-endian width
 * and height.
 */
#include "engine/render/PngInfo.h"

#include <fstream>

namespace engine {

bool ReadPngSize(const std::filesystem::path& file, int& width, int& height) {
    std::ifstream in(file, std::ios::binary);
    unsigned char h[24];
    if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return false;
    static const unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (int i = 0; i < 8; ++i)
        if (h[i] != kSig[i]) return false;
    if (h[12] != 'I' || h[13] != 'H' || h[14] != 'D' || h[15] != 'R') return false;
    auto be = [&](int o) {
        // The unsigned cast keeps the top byte's shift from overflowing; sizes above 2147483647
        // turn negative and fail the last check.
        return static_cast<int>((static_cast<unsigned>(h[o]) << 24) | (h[o + 1] << 16) | (h[o + 2] << 8) | h[o + 3]);
    };
    width = be(16);
    height = be(20);
    return width > 0 && height > 0;
}

}  // namespace engine
