// A full disk must not cost the player the session: what could not be written waits in memory and
// goes with the first commit that finds room, and the reason given is the system's own.
#include <gtest/gtest.h>

#include <cstdio>

#include "backend/FileSizeLimit.h"
#include "backend/ScratchFolder.h"
#include "backend/native/SqliteProfileStorage.h"

namespace bv {
namespace {

namespace fs = std::filesystem;
using testing::ChildOutcome;
using testing::LiftFileSizeLimit;
using testing::LimitFileSize;
using testing::RunInChild;
using testing::ScratchFolder;

constexpr const char* kPassword = "m-nbvcxyas";
constexpr const char* kSalt = "lkjhgfds";

// Each comparison adds 1 or 0 to the count.
int ErrorLines(const Log& log) {
    int n = 0;
    for (const auto& line : log.Lines()) n += line.level == LogLevel::Error;
    return n;
}

TEST(ProfileStorageDiskFull, FailedCommitsLoseNothingAndTheFirstOneWithRoomWritesItAll) {
    ScratchFolder folder("disk-full");
    const std::string board(200'000, 'b');
    // Assertions failing in the forked child would not reach the parent's test result, so the
    // child answers by exit status: 0 for success, 10 to 15 for the check that failed. Each early
    // return prints its reason first and then yields the number after the comma.
    ChildOutcome child = RunInChild([&] {
        Log log;
        std::string error;
        auto s = SqliteProfileStorage::Open(folder.Path().string(), kPassword, kSalt, log, &error);
        if (!s) return std::printf("open: %s\n", error.c_str()), 10;
        s->Prefs().SetInt("CL", 5);
        s->Keyed().Set("Old", "[1]");
        // This commit runs without a limit, so the frame it writes is on disk and sets the size
        // that the limit is taken from.
        s->Commit();
        // The files may not grow past what they hold now: the next frame's pages have nowhere to go.
        LimitFileSize(fs::file_size(folder / "save.db-wal"));
        s->Prefs().SetInt("CL", 6);
        s->Prefs().SetString("PUN", "Ava");
        // With its quotes the value has 200,002 characters, far more than the frame before it, so
        // the commit needs room well past the limit.
        s->Keyed().Set("Board", "\"" + board + "\"");
        // A removal has to wait in memory like a written value: the key must read as gone while
        // the file still holds it.
        s->Keyed().Remove("Old");
        s->Commit();
        if (!s->HasUnsavedChanges()) return std::printf("the first commit got through\n"), 11;
        // Frames go on, and the game still reads its own writes.
        s->Prefs().SetInt("CL", 7);
        s->Commit();
        s->Commit();
        if (s->Prefs().GetInt("CL") != 7 || s->Keyed().HasKey("Old")) return std::printf("reads\n"), 12;
        // Three commits have failed by now and only one error line may stand: the log tells of the
        // failure once, not at every try.
        if (ErrorLines(log) != 1) return std::printf("%d error lines\n", ErrorLines(log)), 13;
        // The child's log dies with the child, so its lines go through the pipe for the parent to
        // search for the path and the cause.
        for (const auto& line : log.Lines()) std::printf("%s\n", line.text.c_str());
        LiftFileSizeLimit();
        // Nothing is set again before this commit, so whatever it writes comes from what was kept
        // in memory.
        s->Commit();
        if (s->HasUnsavedChanges() || !s->SaveFailure().empty()) return std::printf("still failing\n"), 14;
        if (!log.Contains("works again")) return std::printf("no word of recovery\n"), 15;
        return 0;
    });
    ASSERT_EQ(child.status, 0) << child.said;
    EXPECT_NE(child.said.find("Saving to " + (folder / "save.db").string() + " failed"), std::string::npos)
        << child.said;
    EXPECT_TRUE(child.said.find("File too large") != std::string::npos ||
                child.said.find("full") != std::string::npos)
        << "the failure names its cause: " << child.said;

    // Opening the folder in the parent, which shares no memory with the child's storage, proves
    // that the values are on disk. CL must be 7, the last value set, not the 6 of the first failed
    // commit.
    Log log;
    auto s = SqliteProfileStorage::Open(folder.Path().string(), kPassword, kSalt, log, nullptr);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Prefs().GetInt("CL"), 7);
    EXPECT_EQ(s->Prefs().GetString("PUN"), "Ava");
    EXPECT_EQ(s->Keyed().Get("Board"), "\"" + board + "\"");
    EXPECT_FALSE(s->Keyed().HasKey("Old"));
}

TEST(ProfileStorageDiskFull, AFolderThatTakesNoByteIsRefusedWithTheSystemsReasonAndNoProbeLeft) {
    for (bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "a profile that has a save" : "a new profile");
        ScratchFolder folder("disk-full-start");
        if (existing) {
            // The block closes the storage before the fork below, so the child inherits no open
            // connection.
            Log log;
            auto s = SqliteProfileStorage::Open(folder.Path().string(), kPassword, kSalt, log, nullptr);
            ASSERT_TRUE(s);
            s->Prefs().SetInt("CL", 3);
            s->Commit();
        }
        ChildOutcome child = RunInChild([&] {
            // With a limit of zero no regular file takes a single byte, so the shortage is there
            // before Open begins.
            LimitFileSize(0);
            Log log;
            std::string error;
            auto s = SqliteProfileStorage::Open(folder.Path().string(), kPassword, kSalt, log, &error);
            std::printf("%s\n", error.c_str());
            // Reversed on purpose: not opening is the success here, so a storage that did open
            // gives 1.
            return s ? 1 : 0;
        });
        ASSERT_EQ(child.status, 0) << "opened with no room: " << child.said;
        EXPECT_NE(child.said.find(folder.Path().string()), std::string::npos) << child.said;
        EXPECT_NE(child.said.find("File too large"), std::string::npos)
            << "the system's reason: " << child.said;
        EXPECT_FALSE(fs::exists(folder / ".write-check"));
        Log log;
        auto s = SqliteProfileStorage::Open(folder.Path().string(), kPassword, kSalt, log, nullptr);
        ASSERT_TRUE(s);
        // With room again the folder opens, and CL is 3 or absent as before, so the refused start
        // has changed neither kind of profile.
        EXPECT_EQ(s->Prefs().GetInt("CL"), existing ? std::optional(3) : std::nullopt);
    }
}

}  // namespace
}  // namespace bv
