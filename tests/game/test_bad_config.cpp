// A configuration document that is missing or cannot be parsed stops the start with one line
// naming it, instead of a game running on half its rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/PropReader.h"
#include "game/GameApp.h"
#include "game/config/DataCheck.h"
#include "game/config/DataMgr.h"
#include "game/config/JsonDataMgr.h"
#include "game/save/GameData.h"
#include "tests/support/TestEngine.h"

using namespace game;
namespace fs = std::filesystem;

namespace {

// The shipped assets with a Json folder of copies a test may break; everything else linked.
class AssetsCopy {
public:
    AssetsCopy() {
        for (const auto& ent : fs::directory_iterator(testing_support::RepoAssets())) {
            if (ent.path().filename() == "Json")
                fs::copy(ent.path(), json());
            else
                fs::create_directory_symlink(ent.path(), _root.path() / ent.path().filename());
        }
    }
    fs::path json() const { return _root.path() / "Json"; }
    std::string path() const { return _root.path().string(); }

private:
    testing_support::TempDir _root;
};

// game::Init on the assets: the start-up error, or "" when it started.
std::string StartError(const std::string& assets) {
    testing_support::TestEngine te(assets);
    engine::Log::ClearRecent();
    try {
        game::Init(te.engine(), game::AppConfig{});
    } catch (const engine::LoadError& ex) {
        return ex.what();
    }
    return "";
}

}  // namespace

TEST(BadConfig, AMissingOrBrokenDocumentStopsTheStartNamingIt) {
    {
        AssetsCopy shipped;
        EXPECT_EQ(StartError(shipped.path()), "");
    }
    struct Case {
        std::string what, file, content;  // content "-": the file is removed
        std::string named;
    };
    const std::vector<Case> cases = {
        {"cut short", "03_targets.json", R"({"TargetData": [{"Number": "t_1", )", "Json/03_targets: does not parse"},
        {"not an object", "05_rewards.json", "[1, 2]", "Json/05_rewards: the document is not a JSON object"},
        {"not text", "02_cutes.json", std::string("\xff\xfe\x00\x01", 4), "Json/02_cutes: does not parse"},
        {"removed", "01_cubes.json", "-", "Json: no document carries CubeData records"},
        {"emptied", "08_codes.json", "", "Json: no document carries CodeData records"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AssetsCopy assets;
        if (c.content == "-")
            fs::remove(assets.json() / c.file);
        else
            std::ofstream(assets.json() / c.file, std::ios::binary | std::ios::trunc) << c.content;

        const std::string error = StartError(assets.path());
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
        EXPECT_EQ(error.rfind("the configuration cannot be used: ", 0), 0u) << error;
        if (c.content != "-" && !c.content.empty()) {
            EXPECT_TRUE(engine::Log::RecentContains(c.named)) << "the log names the file too";
            // --check-data lists the same line among its problems.
            testing_support::TestEngine te(assets.path());
            JsonDataMgr::LoadResources();
            DataMgr::GameData = std::make_shared<GameData>();
            auto lines = CheckData();
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](auto& l) { return l.rfind(c.named, 0) == 0; }));
        }
    }
    DataMgr::GameData = nullptr;
}
