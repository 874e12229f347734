#pragma once
#include <nlohmann/json_fwd.hpp>

#include <memory>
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

    // (Re)loads every document and every DataMgr table.
    static void LoadResources();

    // Every record of type T in the loaded documents, in document order.
    template <class T>
    static Table<T> GetDatum();
    // A fresh T read from the first record of type T whose "Number" is id, or null.
    template <class T>
    static std::shared_ptr<const T> GetDataById(const std::string& id);
};

}  // namespace game
