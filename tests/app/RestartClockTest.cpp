// A restart of the simulator is a new start of the game, not a new day: the virtual wall clock goes
// on from where it stood, so times stored against it (a lost boss, time away) stay true.
#include <gtest/gtest.h>

#include <string>

#include "app/AppHost.h"
#include "backend/ScratchFolder.h"
#include "persistence/PlayerPrefsManager.h"

namespace bv {
namespace {

TEST(RestartClock, ARestartKeepsTheVirtualWallClockGoing) {
    testing::ScratchFolder folder{"restart-clock"};
    CommandLine options;
    options.profile = folder.Path().string();
    AppHost host(options, true);
    std::string error;
    ASSERT_TRUE(host.Start(&error)) << error;
    auto now = [&host] { return host.App().Services().clock.NowUtcSeconds(); };
    const std::int64_t start = now();
    host.Advance(5);
    host.MoveWallClock(1000);
    host.App().Prefs().SetLastBossFailTimestamp(static_cast<std::int32_t>(now()));
    const std::int64_t before = now();
    ASSERT_EQ(before, start + 1005);

    ASSERT_TRUE(host.Restart(&error)) << error;
    EXPECT_EQ(now(), before) << "the clock stood still across the restart";
    EXPECT_LE(host.App().Prefs().LastBossFailTimestamp(), now()) << "a stored time is never in the future";
    host.Advance(2);
    EXPECT_EQ(now(), before + 2);
}

}  // namespace
}  // namespace bv
