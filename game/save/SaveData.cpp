/*
 * Turns a record graph into the bytes of a save file and back, with a backup to fall back on.
 * Saving builds a tree from the records, flattens it to bytes and writes them durably. Loading
 * checks the file's size, reads it whole and decodes it into a blank object, trying the main file
 * before the backup. Both directions share a set of main paths that failed to load, which decides
 * whether the next save may turn the old main file into the backup.
 */
#include "game/save/SaveData.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <type_traits>

#include "engine/core/Log.h"
#include "engine/platform/DurableWrite.h"
#include "game/common/RecordJson.h"
#include "game/common/Utils.h"
#include "game/save/GameData.h"
#include "game/save/SaveReader.h"
#include "game/save/SaveTree.h"

namespace fs = std::filesystem;

namespace game {

namespace {

using J = savetree::Tree;

constexpr uintmax_t kMaxFileBytes = 8u << 20;  // a tower of thousands of blocks is ~2 MB

template <class T>
std::shared_ptr<T> MakeBlank() {
    // GameData's default constructor fills in new-game defaults and needs the configuration
    // loaded. The blank form leaves every field empty for the reader to fill.
    if constexpr (std::is_same_v<T, GameData>)
        return std::make_shared<GameData>(GameData::Blank{});
    else
        return std::make_shared<T>();
}

// Allows 1 to 64 letters, digits, underscores or hyphens. Dots and slashes are refused, so a key
// cannot lead out of the data folder: "slot_1" passes, "../slot" does not.
bool IsPlainKey(const std::string& key) {
    if (key.empty() || key.size() > 64) return false;
    for (char c : key)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}

std::optional<std::vector<uint8_t>> ReadAll(const std::string& path, std::string& error) {
    std::error_code ec;
    uintmax_t size = fs::file_size(path, ec);
    // The comma expression sets the error text and then returns the empty optional; the returns
    // below work the same way.
    if (ec) return error = "cannot read " + path + ": " + ec.message(), std::nullopt;
    // Checked before the buffer is allocated, so a huge file costs no memory.
    if (size > kMaxFileBytes) return error = "file too large (" + std::to_string(size) + " bytes)", std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return error = "cannot open " + path, std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // An empty file skips the read and yields an empty vector, leaving the verdict to the decoder.
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        return error = "cannot read " + path, std::nullopt;
    return bytes;
}

// Main files found damaged by a load in this run: the next save must not make them the backup.
std::set<std::string>& DamagedMains() {
    static std::set<std::string> paths;
    return paths;
}

}  // namespace

std::string SaveData::PathFor(const std::string& key) {
    if (!IsPlainKey(key)) return "";
    return Utils::RootPath() + "/" + key + ".save";
}

template <class T>
std::vector<uint8_t> SaveData::Encode(const T& objectToSave) {
    savetree::Arena arena;  // first, so the tree goes before its memory
    J root = J::object();
    auto& obj = root.get_ref<J::object_t&>();
    obj.reserve(2);
    obj.emplace_back("format", kFormat);
    // The entry is added as null and the record is then written straight into it, which avoids
    // building a second tree and moving it in.
    recjson::Write(obj.emplace_back("root", nullptr).second, objectToSave);
    // Sized like the last file, so a big tower is not copied over and over while it grows.
    static std::atomic<size_t> lastSize{0};
    std::vector<uint8_t> out;
    // The first call reserves 4096 bytes; after a file of 10000 bytes the next call reserves
    // 11024. The size is only a hint, so relaxed ordering is enough.
    out.reserve(std::max<size_t>(4096, lastSize.load(std::memory_order_relaxed) + 1024));
    savetree::Write(root, out);
    savetree::Release(root);
    lastSize.store(out.size(), std::memory_order_relaxed);
    return out;
}

template <class T>
std::shared_ptr<T> SaveData::Decode(const std::vector<uint8_t>& bytes, std::string& error) {
    try {
        auto out = MakeBlank<T>();
        // On failure the partly filled object is dropped, so a caller gets a whole graph or null.
        if (!savereader::Read(bytes.data(), bytes.size(), *out, kFormat, error)) return nullptr;
        return out;
    } catch (const std::exception& ex) {
        error = ex.what();  // out of memory
        return nullptr;
    }
}

template <class T>
bool SaveData::Save(const T& objectToSave, const std::string& key) {
    std::string path = PathFor(key);
    if (path.empty()) {
        engine::Log::Error("Save failed. Error: refused save key \"{}\"", key);
        return false;
    }
    std::string error;
    // Encoding runs inside the try as well, so an exception while the bytes are built ends as a
    // logged false, before any writing starts.
    try {
        // A main file found damaged is not worth keeping: the backup stays the last whole save.
        if (!engine::Platform::WriteFileDurably(path, Encode(objectToSave), !DamagedMains().count(path), error)) {
            engine::Log::Error("Save failed. Error: {}", error);
            return false;
        }
    } catch (const std::exception& ex) {
        engine::Log::Error("Save failed. Error: {}", ex.what());
        return false;
    }
    // Cleared only after a successful write: the main file is whole again, and the next save may
    // keep it as the backup.
    DamagedMains().erase(path);
    return true;
}

template <class T>
std::shared_ptr<T> SaveData::Load(const std::string& key) {
    std::string path = PathFor(key);
    if (path.empty()) {
        engine::Log::Error("Load failed. Error: refused save key \"{}\"", key);
        return nullptr;
    }
    std::string bak = path + ".bak";
    std::error_code ec;
    // The error-code overloads do not throw; a path whose status cannot be read counts as absent.
    bool hasMain = fs::exists(path, ec), hasBak = fs::exists(bak, ec);
    // Having neither file is the normal first start, so it returns null without logging.
    if (!hasMain && !hasBak) return nullptr;

    auto readFile = [](const std::string& p, std::string& error) -> std::shared_ptr<T> {
        auto bytes = ReadAll(p, error);
        return bytes ? Decode<T>(*bytes, error) : nullptr;
    };
    std::string error;
    if (hasMain) {
        if (auto out = readFile(path, error)) {
            DamagedMains().erase(path);
            return out;
        }
        engine::Log::Error("Load failed. Error: {}", error);
        // Remembered even when the backup then loads. The next save replaces the damaged main file
        // but leaves the backup alone, and the save after that rotates normally.
        DamagedMains().insert(path);
        if (!hasBak) return nullptr;
        engine::Log::Error("Load: {} is damaged, reading the backup {}", path, bak);
    } else {
        // Only possible if something removed the main file; the backup is the last whole save.
        engine::Log::Error("Load: {} is missing, reading the backup {}", path, bak);
    }
    if (auto out = readFile(bak, error)) return out;
    engine::Log::Error("Load failed. Error: backup: {}", error);
    return nullptr;
}

// The template bodies live in this source file, so other sources can link only against the types
// instantiated here. A new root type needs its own four lines.
template bool SaveData::Save<GameData>(const GameData&, const std::string&);
template std::shared_ptr<GameData> SaveData::Load<GameData>(const std::string&);
template std::vector<uint8_t> SaveData::Encode<GameData>(const GameData&);
template std::shared_ptr<GameData> SaveData::Decode<GameData>(const std::vector<uint8_t>&, std::string&);

}  // namespace game
