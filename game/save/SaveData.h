#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace game {

// The save file store: <data dir>/<key>.save holding one record graph as CBOR.
// Every record is {"$type": name, fields in declaration order}; maps are arrays of [key, value]
// pairs (entry order kept, non-text keys allowed); absent values are null; the root is
// {"format": 1, "root": record} (game/common/RecordJson.h). A save goes through
// engine::Platform::WriteFileDurably, keeping the previous file as <key>.save.bak; a damaged main
// file falls back to the backup. The file is outside input: files over 8 MB, maps over 256
// entries, nesting over 64 levels (game/save/SaveTree.h) and numbers that are not finite are
// refused as damage.
class SaveData {
public:
    static constexpr int kFormat = 1;

    // Writes the graph; false (and "Save failed. Error: ...") when it cannot.
    template <class T>
    static bool Save(const T& objectToSave, const std::string& key);
    // Reads the graph; null when there is no file, or (with "Load failed. Error: ...") when it
    // cannot be read.
    template <class T>
    static std::shared_ptr<T> Load(const std::string& key);

    // The bytes of a file, and back (error says why when the result is null).
    template <class T>
    static std::vector<uint8_t> Encode(const T& objectToSave);
    template <class T>
    static std::shared_ptr<T> Decode(const std::vector<uint8_t>& bytes, std::string& error);

    // "<data dir>/<key>.save"; empty for a key that is not a plain name.
    static std::string PathFor(const std::string& key);
};

}  // namespace game
