// The log and the analytics file are for reading afterwards; when one cannot be opened the player is
// told which, and the game goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/AppHost.h"
#include "backend/ScratchFolder.h"

namespace bv {
namespace {

TEST(UnwritableFiles, ALogOrAnalyticsFileThatCannotBeOpenedIsNamedAndTheGameGoesOn) {
    for (const char* name : {"brimvale.log", "analytics.jsonl"}) {
        SCOPED_TRACE(name);
        testing::ScratchFolder folder{"unwritable"};
        std::filesystem::create_directories(folder / name);  // a folder where the file should be
        CommandLine options;
        options.profile = folder.Path().string();
        AppHost host(options, true);
        std::string error;
        ::testing::internal::CaptureStderr();
        bool started = host.Start(&error);
        std::string said = ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(started) << error;
        EXPECT_NE(said.find((folder / name).string()), std::string::npos) << said;
        host.Advance(0.5);
        EXPECT_GT(host.App().GetWorld().Now(), 0);
    }
}

}  // namespace
}  // namespace bv
