// A quit that cannot save has lost the player's last changes: the program says where and why, and
// its exit status says it failed, so a launcher or a script does not take it for a clean end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/AppHost.h"
#include "backend/FileSizeLimit.h"
#include "backend/ScratchFolder.h"

namespace bv {
namespace {

namespace fs = std::filesystem;

// Runs the simulator on the profile with the script; a limit above zero caps the size of every file
// it writes, as a disk that fills up would.
testing::ChildOutcome RunSim(const fs::path& profile, const fs::path& script, rlim_t limit) {
    return testing::RunInChild([&] {
        if (limit) testing::LimitFileSize(limit);
        const std::string sim = BRIMVALE_SIM_PATH, profileArg = profile.string(), scriptArg = script.string();
        const char* argv[] = {sim.c_str(), "--profile", profileArg.c_str(), "--seed",
                              "1",         "--script",  scriptArg.c_str(),  nullptr};
        ::execv(sim.c_str(), const_cast<char* const*>(argv));
        return 127;
    });
}

TEST(DiskFullQuit, AQuitThatCannotSaveNamesTheSaveAndTheCauseAndExitsNonZero) {
    testing::ScratchFolder folder("disk-full-quit");
    const fs::path profile = folder / "profile";
    testing::WriteFile(folder / "start.script", "advance 1\napp quit\n");
    ASSERT_EQ(RunSim(profile, folder / "start.script", 0).status, 0);

    // A record far larger than the room the session has left.
    const std::string big(400'000, 'z');
    testing::WriteFile(folder / "play.script", "store set Souvenir \"" + big + "\"\nadvance 0.5\napp quit\n");
    testing::ChildOutcome full = RunSim(profile, folder / "play.script", 256 * 1024);
    EXPECT_EQ(full.status, 1) << full.said;
    const std::string save = (profile / "save.db").string();
    EXPECT_NE(full.said.find("Quitting, but the last changes could not be saved to " + save),
              std::string::npos)
        << full.said;
    EXPECT_NE(full.said.find("File too large"), std::string::npos) << "the system's reason: " << full.said;

    // With room the same session ends well and its record is there.
    testing::ChildOutcome roomy = RunSim(profile, folder / "play.script", 0);
    EXPECT_EQ(roomy.status, 0) << roomy.said;
    testing::WriteFile(folder / "check.script", "store get Souvenir\n");
    testing::ChildOutcome check = RunSim(profile, folder / "check.script", 0);
    EXPECT_NE(check.said.find("\"exists\":true"), std::string::npos) << check.said.substr(0, 300);
}

TEST(DiskFullQuit, ARestartWhileChangesCannotBeSavedIsRefusedAndTheyLandOnceThereIsRoom) {
    testing::ScratchFolder folder("disk-full-restart");
    CommandLine options;
    options.profile = folder.Path().string();
    const std::string big = "\"" + std::string(400'000, 'r') + "\"";
    testing::ChildOutcome child = testing::RunInChild([&] {
        AppHost host(options, true);
        std::string error;
        if (!host.Start(&error)) return std::printf("start: %s\n", error.c_str()), 10;
        host.Advance(0.5);
        testing::LimitFileSize(fs::file_size(folder / "save.db-wal"));
        host.App().Services().storage.Keyed().Set("Souvenir", big);
        host.Advance(0.1);
        if (host.Restart(&error)) return std::printf("restarted and dropped the pending record\n"), 11;
        std::printf("refused: %s\n", error.c_str());
        host.Advance(0.1);  // the game goes on
        testing::LiftFileSizeLimit();
        host.Advance(0.1);
        if (!host.Restart(&error)) return std::printf("restart with room: %s\n", error.c_str()), 12;
        return host.Shutdown() ? 0 : 13;
    });
    ASSERT_EQ(child.status, 0) << child.said;
    EXPECT_NE(
        child.said.find("refused: the last changes could not be saved to " + (folder / "save.db").string()),
        std::string::npos)
        << child.said;
    AppHost host(options, true);
    std::string error;
    ASSERT_TRUE(host.Start(&error)) << error;
    EXPECT_EQ(host.App().Services().storage.Keyed().Get("Souvenir"), big);
}

}  // namespace
}  // namespace bv
