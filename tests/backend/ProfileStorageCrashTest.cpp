/*
 * Kills a process that is busy committing, round after round, and checks each time that the
 * storage opens without errors and holds one whole frame. A forked child writes numbered frames
 * without pause; the parent kills it after a random delay and opens the same folder itself. The
 * folder outlives the rounds, so each child goes on from the count it finds there. That makes the
 * counter comparable between rounds: it may stand still but not fall.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>

#include "backend/ScratchFolder.h"
#include "backend/native/SqliteProfileStorage.h"

namespace bv {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPassword = "z-plokmijn";
constexpr const char* kSalt = "uhbygvtf";

// What a frame of the game would write: a counter in both stores plus a board-sized record, so a
// commit spans several pages and a kill can land in the middle of one.
std::string BoardFor(int n) {
    // For 12 this gives "[12,12,...,12]" with 200 copies, 601 characters, so a board names the
    // frame it belongs to.
    std::string board = "[";
    for (int i = 0; i < 200; ++i) {
        if (i) board += ',';
        board += std::to_string(n);
    }
    return board + "]";
}

[[noreturn]] void PlayFramesUntilKilled(const fs::path& folder) {
    Log log;
    auto storage = SqliteProfileStorage::Open(folder.string(), kPassword, kSalt, log, nullptr);
    // _exit skips the exit handlers and stdio buffers that the child inherited from the test
    // process. The 3 turns up in the parent's message.
    if (!storage) _exit(3);
    int n = storage->Prefs().GetInt("counter").value_or(0);
    // A parent that never kills us must not leave us running.
    auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < stop) {
        ++n;
        // The same number goes into all four values before the one Commit, so values that disagree
        // after a kill reveal a frame written in part.
        storage->Keyed().Set("counter", std::to_string(n));
        storage->Prefs().SetInt("counter", n);
        storage->Keyed().Set("board", BoardFor(n));
        storage->Prefs().SetString("note", "frame " + std::to_string(n));
        storage->Commit();
    }
    _exit(0);
}

TEST(ProfileStorageCrash, KilledAtAnyMomentTheStoresStayInStepAndNeverGoBack) {
    testing::ScratchFolder folder("crash");
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> delayMicros(2000, 40000);
    int last = 0;
    for (int round = 0; round < 30; ++round) {
        pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) PlayFramesUntilKilled(folder.Path());
        usleep(static_cast<useconds_t>(delayMicros(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child ended by itself in round " << round << " (exit " << WEXITSTATUS(status) << ")";

        Log log;
        std::string error;
        // Closed again at the end of the round, before the next fork, as an SQLite connection must
        // not be carried into a child.
        auto storage = SqliteProfileStorage::Open(folder.Path().string(), kPassword, kSalt, log, &error);
        ASSERT_TRUE(storage) << error;
        for (const auto& line : log.Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
        auto keyed = storage->Keyed().Get("counter");
        auto pref = storage->Prefs().GetInt("counter");
        ASSERT_EQ(keyed.has_value(), pref.has_value()) << "round " << round;
        if (!keyed) continue;  // killed before its first commit
        int n = std::stoi(*keyed);
        EXPECT_EQ(n, *pref) << "round " << round;
        EXPECT_EQ(storage->Keyed().Get("board"), BoardFor(n));
        EXPECT_EQ(storage->Prefs().GetString("note"), "frame " + std::to_string(n));
        // Equal is allowed: a child killed before its first commit leaves the counter where it
        // was.
        EXPECT_GE(n, last) << "round " << round;
        last = n;
    }
    EXPECT_GT(last, 0) << "no child got to commit a frame";
    for (const auto& entry : fs::directory_iterator(folder.Path()))
        EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace bv
