#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace engine::Platform {

// Replaces the file at path with bytes so that a crash or power cut at any moment leaves a whole
// file there, the previous one or the new one: the bytes go to "<path>.tmp" beside it and are
// fsynced, the current file is kept as "<path>.bak" (when keepBackup; a hard link, else a copy),
// the temp file is renamed over and the folder fsynced. Creates the folder when needed. False
// with error saying why when any step fails; the temp file is then removed and the current file
// is untouched.
bool WriteFileDurably(const std::string& path, std::span<const uint8_t> bytes, bool keepBackup, std::string& error);

}  // namespace engine::Platform
