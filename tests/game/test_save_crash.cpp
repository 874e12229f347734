// A save killed at any moment leaves a whole file: the state being written or the one before.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include <chrono>
#include <random>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "game/config/JsonDataMgr.h"
#include "game/save/GameData.h"
#include "game/save/SaveData.h"
#include "tests/support/TestEngine.h"

using namespace game;

namespace {

// A graph that tells which save it came from in every part, and differs in size from its
// neighbours, so a torn or mixed file cannot pass for a whole one.
GameData StateNumber(int32_t n) {
    GameData g;
    g.gold = n;
    g.adCount = n % 5;
    g.curTime = fmt::format("2024/1/1 0:00:{}", n);
    g.player.curHeight = 1000LL * n;
    g.player.RewardTips.assign(static_cast<size_t>(n % 7), fmt::format("tip{}", n));
    g.codes = std::vector<std::string>(static_cast<size_t>(n % 3), std::string(static_cast<size_t>(n % 50), 'c'));
    g.scene = std::make_shared<MainSceneData>();
    g.scene->cubes = ComponentData{};
    g.scene->cubes->components.resize(static_cast<size_t>(n % 11));
    for (auto& c : g.scene->cubes->components) c.name = fmt::format("c{}", n);
    return g;
}

// Saves states from..∞ and reports each finished one through the pipe; never returns.
[[noreturn]] void SaveForever(int32_t from, int fd) {
    for (int32_t n = from;; ++n) {
        if (!SaveData::Save(StateNumber(n), "Save")) _exit(3);
        if (write(fd, &n, sizeof n) != sizeof n) _exit(4);
    }
}

// The newest state the child reported before it died, or `before` when it reported none.
int32_t LastReported(int fd, int32_t before) {
    int32_t n = 0, last = before;
    while (read(fd, &n, sizeof n) == sizeof n) last = n;
    return last;
}

}  // namespace

TEST(SaveCrash, KilledSavesAlwaysLeaveTheNewestOrThePreviousStateWhole) {
    testing_support::TestEngine engine;
    JsonDataMgr::LoadResources();
    engine::Platform::SetLanguageOverride("en-US");
    ASSERT_TRUE(SaveData::Save(StateNumber(1), "Save"));

    // Kill moments spread over a few saves' time.
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 2; i <= 11; ++i) ASSERT_TRUE(SaveData::Save(StateNumber(i), "Save"));
    const auto perSave = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0) / 10;
    std::mt19937 rng(20240601);
    std::uniform_int_distribution<int64_t> delay(0, std::max<int64_t>(4 * perSave.count(), 200));

    int32_t onDisk = 11;
    int rounds = 0, finishedSaves = 0, newerThanReported = 0;
    for (; rounds < 300; ++rounds) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            SaveForever(onDisk + 1, fds[1]);
        }
        close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself, status " << status;
        const int32_t reported = LastReported(fds[0], onDisk);
        close(fds[0]);

        // The child may have renamed one more file in place before it could report it.
        auto loaded = SaveData::Load<GameData>("Save");
        ASSERT_NE(loaded, nullptr) << "round " << rounds << ": no whole save left";
        ASSERT_TRUE(loaded->gold == reported || loaded->gold == reported + 1)
            << "round " << rounds << ": found state " << loaded->gold << ", last reported " << reported;
        ASSERT_TRUE(*loaded == StateNumber(loaded->gold)) << "round " << rounds << ": state " << loaded->gold << " is mixed";
        finishedSaves += reported - onDisk;
        newerThanReported += loaded->gold == reported + 1;
        onDisk = loaded->gold;
    }
    EXPECT_FALSE(engine::Log::RecentContains("Load failed"));
    EXPECT_GT(finishedSaves, 0) << "no kill came after a finished save";
    RecordProperty("rounds", rounds);
    RecordProperty("saves_finished", finishedSaves);
    RecordProperty("unreported_renames", newerThanReported);
    engine::Platform::SetLanguageOverride("");
}
