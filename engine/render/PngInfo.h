#pragma once
#include <filesystem>

namespace engine {

// Width and height from a PNG file's header, without decoding it (sizes are needed by logic
// that runs without a renderer). False when the file is missing or not a PNG.
bool ReadPngSize(const std::filesystem::path& file, int& width, int& height);

}  // namespace engine
