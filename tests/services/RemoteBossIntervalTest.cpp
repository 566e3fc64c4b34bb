// The boss-health relief interval the analytics service's remote value "BossInterval" sets.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "persistence/PlayerPrefsManager.h"
#include "services/GameAnalyticsManager.h"
#include "services/MarketFixture.h"
#include "support/GameFixture.h"

namespace bv {
namespace {

// A service whose values arrive when the test says.
class FakeRemoteValues final : public AnalyticsRemoteValues {
  public:
    bool IsReady() const override { return ready; }
    std::string Value(const std::string& key, const std::string& fallback) const override {
        return key == "BossInterval" && bossInterval ? *bossInterval : fallback;
    }
    bool ready = false;
    std::optional<std::string> bossInterval;
};

TEST(RemoteBossInterval, TheDesktopSettingBecomesTheStoredIntervalAtStart) {
    struct Case {
        const char* setting;  // null: the key is missing
        int stored;
    };
    // 200 is what the profile held before; anything that is no whole number leaves it.
    for (Case c : {Case{nullptr, 300},
                   {"120", 120},
                   {" 45 ", 45},
                   {"+60", 60},
                   {"-1", -1},
                   {"0", 0},
                   {"abc", 200},
                   {"12.5", 200},
                   {"", 200},
                   {"4000000000", 200},
                   {"1e3", 200},
                   {"- 5", 200}}) {
        SCOPED_TRACE(c.setting ? c.setting : "(missing)");
        testing::GameFixture game;
        game.storage.prefs.SetInt("EHRI", 200);
        // Given as text, as a dashboard holds it.
        if (c.setting) game.settings.Set("GA_BOSS_INTERVAL", std::string(c.setting));
        ASSERT_TRUE(game.Boot()) << game.bootError;
        EXPECT_EQ(game.Prefs().EnemyHealthReducerIntervalInSecond(), c.stored);
        EXPECT_TRUE(game.log.Contains("========VORNHALT: GA: Previous EnemyHealthReducerInterval: 200"));
        const bool taken = c.stored != 200;
        EXPECT_EQ(game.log.Contains("========VORNHALT: GA: New EnemyHealthReducerInterval: " +
                                    std::to_string(c.stored)),
                  taken);
        EXPECT_EQ(game.log.Contains("GA: the remote BossInterval is no whole number"), !taken);
    }
}

TEST(RemoteBossInterval, ANumberGivenOnTheCommandLineCountsAsItsText) {
    testing::GameFixture game;
    game.settings.SetFromText("GA_BOSS_INTERVAL", "90");  // read as the JSON number 90
    ASSERT_TRUE(game.Boot()) << game.bootError;
    EXPECT_EQ(game.Prefs().EnemyHealthReducerIntervalInSecond(), 90);
}

TEST(RemoteBossInterval, ValuesCountOnlyOnceTheServiceIsReadyAndEachUpdateIsTaken) {
    testing::MarketWorld w(MarketName::Google_International);
    FakeRemoteValues remote;
    w.prefs->SetEnemyHealthReducerIntervalInSecond(200);
    w.gameAnalytics.Start(*w.prefs, w.log, remote);
    remote.bossInterval = "30";
    remote.Updated.Raise();  // not ready: an early notice changes nothing
    EXPECT_EQ(w.prefs->EnemyHealthReducerIntervalInSecond(), 200);
    remote.ready = true;
    remote.Updated.Raise();
    EXPECT_EQ(w.prefs->EnemyHealthReducerIntervalInSecond(), 30);
    remote.bossInterval = "x";
    remote.Updated.Raise();
    EXPECT_EQ(w.prefs->EnemyHealthReducerIntervalInSecond(), 30);
    remote.bossInterval.reset();
    remote.Updated.Raise();
    EXPECT_EQ(w.prefs->EnemyHealthReducerIntervalInSecond(), 300);
}

}  // namespace
}  // namespace bv
