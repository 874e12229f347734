#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Prefab;

// Resources by path under the assets folder: "Prefabs/Ui/DeadView" finds
// assets/Prefabs/Ui/DeadView.json. Paths that leave the folder are refused.
class Resources {
public:
    explicit Resources(std::filesystem::path root);
    const std::filesystem::path& root() const { return _root; }

    // The default assets folder: $STRATOSTACK_ASSETS, next to the executable, or the source tree.
    static std::filesystem::path DefaultRoot();
    // Whether a resource path is acceptable (relative, no "..", no backslash, no drive, not empty,
    // not longer than kMaxPathLength).
    static bool IsSafePath(const std::string& path);
    static constexpr size_t kMaxPathLength = 1024;

    // The file for path with one of the extensions (path may already carry one); none when
    // refused (logged) or missing.
    std::optional<std::filesystem::path> Resolve(const std::string& path, const std::vector<std::string>& exts) const;
    bool Exists(const std::string& path, const std::vector<std::string>& exts) const;
    // Text of a .json or .txt resource.
    std::optional<std::string> LoadText(const std::string& path) const;
    // Resource paths (without extension) of the files in a folder with one of the extensions,
    // sorted by name.
    std::vector<std::string> ListFolder(const std::string& folder, const std::vector<std::string>& exts) const;
    // A prefab (node tree); cached after the first load. Null (and an error line) when missing or broken.
    std::shared_ptr<const Prefab> LoadPrefab(const std::string& path);

private:
    std::filesystem::path _root;
    std::map<std::string, std::shared_ptr<const Prefab>> _prefabs;
};

}  // namespace engine
