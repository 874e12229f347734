/*
 * Maps slash-separated resource names to files under one root folder and reads them. Names first
 * pass the text check in IsSafePath; Resolve then probes the disk for a matching extension, and
 * LoadText and LoadPrefab read the file it finds. A missing or refused name comes back as an empty
 * result rather than an exception. Parsed prefabs are kept in a cache keyed by the name as given.
 */
#include "engine/res/Resources.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/PropReader.h"
#include "engine/res/Prefab.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
// A refused path may be any text from a save file; log lines show its start.
std::string Shown(const std::string& path) { return path.size() <= 120 ? path : path.substr(0, 120) + "..."; }
}  // namespace

Resources::Resources(fs::path root) : _root(std::move(root)) {}

fs::path Resources::DefaultRoot() {
    if (const char* env = std::getenv("STRATOSTACK_ASSETS"); env && *env) return fs::path(env);
    if (char* base = SDL_GetBasePath()) {
        fs::path exeDir(base);
        SDL_free(base);
        for (fs::path cand : {exeDir / "assets", exeDir / ".." / "assets"}) {
            std::error_code ec;
            // A folder merely called assets is not enough: it must hold Json or Scenes. The
            // error_code overloads turn a failed probe into false rather than a throw.
            if (fs::is_directory(cand / "Json", ec) || fs::is_directory(cand / "Scenes", ec))
                return fs::weakly_canonical(cand, ec);
        }
    }
#ifdef STRATOSTACK_ASSETS_DIR
    return fs::path(STRATOSTACK_ASSETS_DIR);
#else
    return fs::path("assets");
#endif
}

bool Resources::IsSafePath(const std::string& path) {
    if (path.empty() || path.size() > kMaxPathLength) return false;
    if (path.find('\\') != std::string::npos) return false;
    // A std::string can hold a NUL, but system calls stop at it, so the checked name and the
    // opened one would differ.
    if (path.find('\0') != std::string::npos) return false;
    if (path[0] == '/') return false;
    if (path.size() >= 2 && path[1] == ':') return false;  // drive letters
    // No "." or ".." segments.
    size_t start = 0;
    // Whole segments are compared, so "a/../b" fails on its second one while "a/..b" passes. With
    // <=, a trailing slash yields one last empty segment, which is allowed.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string seg = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (seg == ".." || seg == ".") return false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return true;
}

std::optional<fs::path> Resources::Resolve(const std::string& path, const std::vector<std::string>& exts) const {
    if (!IsSafePath(path)) {
        Log::Error("Refused resource path outside the assets folder: {}", Shown(path));
        return std::nullopt;
    }
    std::error_code ec;
    fs::path base = _root / fs::path(path);
    for (auto& ext : exts) {
        // Appending keeps dots in the name: "v1.2" becomes "v1.2.json", where replace_extension
        // would give "v1.json". The first entry of exts that names a file wins, so their order
        // matters.
        fs::path p = base;
        p += ext;
        if (fs::is_regular_file(p, ec)) return p;
    }
    // The path may already carry its extension.
    if (fs::is_regular_file(base, ec)) {
        std::string e = base.extension().string();
        if (exts.empty() || std::find(exts.begin(), exts.end(), e) != exts.end()) return base;
    }
    return std::nullopt;
}

bool Resources::Exists(const std::string& path, const std::vector<std::string>& exts) const {
    // Asking is not opening: a refused path is simply absent, without an error line.
    return IsSafePath(path) && Resolve(path, exts).has_value();
}

std::optional<std::string> Resources::LoadText(const std::string& path) const {
    auto file = Resolve(path, {".json", ".txt"});
    if (!file) return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> Resources::ListFolder(const std::string& folder, const std::vector<std::string>& exts) const {
    std::vector<std::string> out;
    if (!IsSafePath(folder)) {
        Log::Error("Refused resource folder outside the assets folder: {}", Shown(folder));
        return out;
    }
    std::error_code ec;
    fs::path dir = _root / fs::path(folder);
    if (!fs::is_directory(dir, ec)) return out;
    for (auto& ent : fs::directory_iterator(dir, ec)) {
        if (!ent.is_regular_file(ec)) continue;
        std::string ext = ent.path().extension().string();
        if (!exts.empty() && std::find(exts.begin(), exts.end(), ext) == exts.end()) continue;
        // The stem drops the extension, so a.json and a.txt are both listed as "a" when both
        // match.
        out.push_back(folder + "/" + ent.path().stem().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::shared_ptr<const Prefab> Resources::LoadPrefab(const std::string& path) {
    if (auto it = _prefabs.find(path); it != _prefabs.end()) return it->second;
    auto file = Resolve(path, {".json"});
    if (!file) {
        // Resolve has already logged a refused path.
        if (IsSafePath(path)) Log::Error("Prefab not found: {}", path);
        return nullptr;
    }
    // A file that cannot be opened gives empty text, which the JSON parser rejects, so it is
    // reported as broken below.
    std::ifstream in(*file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    try {
        auto p = std::make_shared<const Prefab>(path + ".json", ss.str());
        // Only parsed prefabs are cached, so a failed load is tried again on the next call.
        // Ownership is shared, so ClearCache does not destroy a prefab that a caller still holds.
        _prefabs[path] = p;
        return p;
    } catch (const std::exception& ex) {
        Log::Error("Prefab {} is broken: {}", path, ex.what());
        return nullptr;
    }
}

}  // namespace engine
