#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "game/config/DataBase.h"

namespace game {

// Loads the configuration documents of the resource folder "Json" and reads records from them.
class JsonDataMgr {
public:
    // The parsed documents, in file-name order.
    static std::vector<nlohmann::ordered_json> Data;
    // Resource path of each entry of Data (same index), for messages.
    static std::vector<std::string> DataFiles;
    // Documents that could not be used at the last load ("file: problem"), also logged.
    static std::vector<std::string> LoadProblems;

    // One configuration document: its resource path and its text (none: it could not be read).
    struct Document {
        std::string path;
        std::optional<std::string> text;
    };

    // (Re)loads every document and every DataMgr table.
    static void LoadResources();
    // The same from documents already read, in the order given.
    static void LoadDocuments(const std::vector<Document>& docs);
    // Throws engine::LoadError naming every document that could not be used, and every record
    // type the game reads that no document carries (the game cannot start without them).
    static void RequireComplete();

    // Every record of type T in the loaded documents, in document order.
    template <class T>
    static Table<T> GetDatum();
    // A fresh T read from the first record of type T whose "Number" is id, or null.
    template <class T>
    static std::shared_ptr<const T> GetDataById(const std::string& id);
};

}  // namespace game
