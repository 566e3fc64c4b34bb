// Creating a profile must neither share secrets between installs nor move the game's random
// numbers: the bot and the scenarios replay the same game from a seed on a fresh profile or an old one.
#include <gtest/gtest.h>

#include <string>

#include "app/AppHost.h"
#include "backend/ScratchFolder.h"

namespace bv {
namespace {

struct Started {
    std::string password, salt;
    std::uint32_t nextDraw = 0;
};

Started StartOn(const testing::ScratchFolder& folder) {
    CommandLine options;
    options.profile = folder.Path().string();
    options.seed = 7;
    AppHost host(options, true);
    std::string error;
    EXPECT_TRUE(host.Start(&error)) << error;
    Started s{host.GetSettings().GetString("PREFS_PASSWORD"), host.GetSettings().GetString("PREFS_SALT"),
              host.App().Services().random.NextU32()};
    host.Shutdown();
    return s;
}

TEST(FreshProfileSecrets, SameSeedDifferentSecretsAndTheGamesRandomNumbersUntouched) {
    testing::ScratchFolder a("fresh-a"), b("fresh-b");
    Started firstA = StartOn(a);
    Started firstB = StartOn(b);
    EXPECT_NE(firstA.password, firstB.password);
    EXPECT_NE(firstA.salt, firstB.salt);

    Started againA = StartOn(a);
    EXPECT_EQ(againA.password, firstA.password) << "the profile keeps its secrets";
    EXPECT_EQ(againA.salt, firstA.salt);
    EXPECT_EQ(firstA.nextDraw, againA.nextDraw) << "making the profile drew from the game's generator";
    EXPECT_EQ(firstA.nextDraw, firstB.nextDraw);
}

}  // namespace
}  // namespace bv
