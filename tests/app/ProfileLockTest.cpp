// One running game per profile: two would each keep their own state in memory and write over each
// other's (the coins of one beside the gems of the other).
#include <gtest/gtest.h>

#include <string>

#include "app/AppHost.h"
#include "backend/ScratchFolder.h"

namespace bv {
namespace {

TEST(ProfileLock, ASecondGameOnTheSameProfileIsTurnedAwayUntilTheFirstEnds) {
    testing::ScratchFolder folder{"profile-lock"};
    CommandLine options;
    options.profile = folder.Path().string();
    std::string error;

    auto first = std::make_unique<AppHost>(options, true);
    ASSERT_TRUE(first->Start(&error)) << error;
    {
        AppHost second(options, true);
        std::string refused;
        EXPECT_FALSE(second.Start(&refused));
        EXPECT_NE(refused.find("in use"), std::string::npos) << refused;
        EXPECT_NE(refused.find(folder.Path().string()), std::string::npos) << refused;
        EXPECT_EQ(refused.find('\n'), std::string::npos) << "one line: " << refused;
    }
    ASSERT_TRUE(first->Restart(&error)) << "a restart keeps the lock it holds: " << error;
    first->App().Prefs().SetCoinAmount(1234);
    first->Shutdown();
    first.reset();

    AppHost later(options, true);
    ASSERT_TRUE(later.Start(&error)) << error;
    EXPECT_EQ(later.App().Prefs().CoinAmount(), 1234);
}

}  // namespace
}  // namespace bv
