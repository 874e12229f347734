// Durable file replacement: a write killed at any moment leaves a whole file, the one being
// written or the one before, and the one before that is kept as the backup.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <thread>

#include "engine/platform/DurableWrite.h"
#include "tests/support/TestEngine.h"

namespace fs = std::filesystem;
using engine::Platform::WriteFileDurably;

namespace {

// Contents that tell which write they came from in every part and differ in size from their
// neighbours', so a torn or mixed file cannot pass for a whole one.
std::string StateNumber(int32_t n) {
    return fmt::format("state {}\n{}\nend {}\n", n,
                       std::string(static_cast<size_t>(1 + n * 7919 % 20000), 'a' + n % 26), n);
}

std::optional<std::string> ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The state a file holds when it is whole, else -1.
int32_t WholeState(const std::string& text) {
    int32_t n = -1;
    if (std::sscanf(text.c_str(), "state %d", &n) != 1) return -1;
    return text == StateNumber(n) ? n : -1;
}

bool Write(const fs::path& p, const std::string& text, bool keepBackup = true) {
    std::string error;
    const bool ok =
        WriteFileDurably(p.string(), {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, keepBackup, error);
    EXPECT_EQ(ok, error.empty()) << error;
    return ok;
}

// Writes states from..∞ and reports each finished one through the pipe; never returns.
[[noreturn]] void WriteForever(const fs::path& p, int32_t from, int fd) {
    for (int32_t n = from;; ++n) {
        if (!Write(p, StateNumber(n))) _exit(3);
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

TEST(DurableWrite, KeepsThePreviousFileAsTheBackupWhenAsked) {
    testing_support::TempDir dir;
    const fs::path p = dir.path() / "sub" / "Save.save";  // the folder is made on the way
    ASSERT_TRUE(Write(p, "one"));
    EXPECT_EQ(ReadFile(p), "one");
    EXPECT_FALSE(fs::exists(p.string() + ".bak"));
    ASSERT_TRUE(Write(p, "two"));
    EXPECT_EQ(ReadFile(p), "two");
    EXPECT_EQ(ReadFile(p.string() + ".bak"), "one");
    ASSERT_TRUE(Write(p, "three", false));  // the current file is not worth keeping
    EXPECT_EQ(ReadFile(p), "three");
    EXPECT_EQ(ReadFile(p.string() + ".bak"), "one");
    ASSERT_TRUE(Write(p, ""));
    EXPECT_EQ(ReadFile(p), "");
    EXPECT_EQ(ReadFile(p.string() + ".bak"), "three");
    EXPECT_FALSE(fs::exists(p.string() + ".tmp"));
}

TEST(DurableWrite, AFailedWriteSaysWhyAndLeavesTheFileAlone) {
    testing_support::TempDir dir;
    const fs::path blocker = dir.Write("file", "x");
    const fs::path taken = dir.path() / "taken";
    fs::create_directory(taken);  // a folder where the file should go: the rename fails
    const std::string bytes = "new";
    struct Case {
        fs::path path;
        std::string says;
    };
    for (const auto& [path, says] :
         {Case{blocker / "data" / "Save.save", "cannot create"}, Case{taken, "cannot replace"}}) {
        SCOPED_TRACE(path.string());
        std::string error;
        EXPECT_FALSE(WriteFileDurably(path.string(), {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()},
                                      false, error));
        EXPECT_NE(error.find(says), std::string::npos) << error;
        EXPECT_FALSE(fs::exists(path.string() + ".tmp"));
    }
    EXPECT_EQ(ReadFile(blocker), "x");
    EXPECT_TRUE(fs::is_directory(taken));
}

TEST(DurableWrite, KilledWritesAlwaysLeaveTheNewestOrThePreviousFileWhole) {
    testing_support::TempDir dir;
    const fs::path p = dir.path() / "Save.save", bak = p.string() + ".bak";
    ASSERT_TRUE(Write(p, StateNumber(1)));

    // Kill moments spread over a few writes' time.
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 2; i <= 11; ++i) ASSERT_TRUE(Write(p, StateNumber(i)));
    const auto perWrite =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0) / 10;
    std::mt19937 rng(20240601);
    std::uniform_int_distribution<int64_t> delay(0, std::max<int64_t>(4 * perWrite.count(), 200));

    int32_t onDisk = 11;
    int rounds = 0, finishedWrites = 0, newerThanReported = 0;
    for (; rounds < 300; ++rounds) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            WriteForever(p, onDisk + 1, fds[1]);
        }
        close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writing child stopped by itself, status " << status;
        const int32_t reported = LastReported(fds[0], onDisk);
        close(fds[0]);

        // The child may have renamed one more file in place before it could report it.
        auto text = ReadFile(p);
        ASSERT_TRUE(text) << "round " << rounds << ": no file left";
        const int32_t found = WholeState(*text);
        ASSERT_TRUE(found == reported || found == reported + 1)
            << "round " << rounds << ": found state " << found << " (-1: torn), last reported " << reported;
        // The backup, when the kill left one, is whole: the state before, or (killed between
        // keeping it and the rename) the current one.
        if (auto old = ReadFile(bak)) {
            const int32_t kept = WholeState(*old);
            ASSERT_TRUE(kept == found || kept == found - 1) << "round " << rounds << ": backup holds " << kept;
        }
        finishedWrites += reported - onDisk;
        newerThanReported += found == reported + 1;
        onDisk = found;
    }
    EXPECT_GT(finishedWrites, 0) << "no kill came after a finished write";
    RecordProperty("rounds", rounds);
    RecordProperty("writes_finished", finishedWrites);
    RecordProperty("unreported_renames", newerThanReported);
}
