// Every seed and every crash regression input of the fuzz targets, through the same bodies the
// fuzzer runs (fuzz/FuzzTargets.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/FuzzTargets.h"
#include "tests/support/TestEngine.h"

namespace fs = std::filesystem;

namespace {

// The fuzz folder lies beside the assets folder.
fs::path FuzzDir() { return testing_support::RepoAssets().parent_path() / "fuzz"; }

// With the error code, a folder that is not there gives an empty list instead of an exception, so
// a target may have no regressions yet. Directory order is unspecified, hence the sort.
std::vector<fs::path> FilesIn(const fs::path& dir) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& ent : fs::directory_iterator(dir, ec))
        if (ent.is_regular_file() && ent.path().filename().string()[0] != '.') out.push_back(ent.path());
    std::sort(out.begin(), out.end());
    return out;
}

// Binary mode keeps every byte as stored, including zeros and line ends.
std::vector<uint8_t> ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FuzzCorpus : public ::testing::TestWithParam<fuzz::Target> {
protected:
    void SetUp() override {
        _saved = fuzz::BrokenHandler();
        // The handler captures this fixture, so TearDown has to put the saved one back before the
        // fixture is gone.
        fuzz::BrokenHandler() = [this](const std::string& what) { ADD_FAILURE() << _current << ": " << what; };
        fuzz::LoadShipped();
    }
    void TearDown() override {
        fuzz::BrokenHandler() = _saved;
        // Loads the shipped data again after the inputs have run, then drops the shared GameData,
        // in that order.
        fuzz::LoadShipped();
        game::DataMgr::GameData = nullptr;
    }
    std::string _current;
    std::function<void(const std::string&)> _saved;
    testing_support::TestEngine _engine;  // temporary data folder, quiet log
};

TEST_P(FuzzCorpus, EverySeedAndRegressionInputRunsClean) {
    const fuzz::Target& t = GetParam();
    auto seeds = FilesIn(FuzzDir() / "corpus" / t.name);
    auto regressions = FilesIn(FuzzDir() / "regressions" / t.name);
    EXPECT_FALSE(seeds.empty()) << "no seeds for " << t.name;
    seeds.insert(seeds.end(), regressions.begin(), regressions.end());
    for (const auto& p : seeds) {
        // Set before the run, because the handler reads it to name the failing input.
        _current = p.string();
        SCOPED_TRACE(_current);
        auto bytes = ReadBytes(p);
        t.run(bytes.data(), bytes.size());
    }
}

// The target names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus, ::testing::ValuesIn(fuzz::Targets()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
