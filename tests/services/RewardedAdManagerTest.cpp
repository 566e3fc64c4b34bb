/*
 * Drives the rewarded-ad flow against a fake network and checks what each request leads to:
 * rewards paid, notices shown, and loads and shows asked of the network. A test builds one Ads rig
 * for a market and publisher, calls Show, then fires the network's callbacks by hand, so an ad
 * fills, expires, pays or closes when the test says. Load counts are running totals that include
 * the load made at start.
 */
#include <gtest/gtest.h>

#include "services/AdMobManager.h"
#include "services/MarketFixture.h"
#include "services/RewardedAdManager.h"
#include "services/TapsellManager.h"

namespace bv {
namespace {

using testing::FakeAdNetwork;
using testing::MarketWorld;

struct Ads {
    explicit Ads(MarketName market, PublisherEnum publisher = PublisherEnum::Pallorin)
        : w(market, publisher),
          ads(RewardedAdManager::Create(w.world.PersistentRoot().CreateChild("AdManager"), network, w.Host(), w.build,
                                        w.log, w.gameAnalytics, {})) {
        // Set before the first Advance, so a notice raised while the managers start would be
        // recorded too. The callback holds this, so the rig must stay where it was built.
        ads.notify = [this](const std::string& term) { notices.push_back(term); };
        w.Advance(1.0 / 60);  // the managers start
    }
    void Show(RewardType type = RewardType::AutoMerge) {
        // Records the type handed back with the reward, so a test sees which reward was paid and
        // not just that one was.
        ads.ShowAd([this](RewardType t) { rewards.push_back(t); }, type);
    }

    // Members are built in this order, and ads is created from both network and w, so those two
    // must stay above it.
    FakeAdNetwork network;
    MarketWorld w;
    RewardedAdManager& ads;
    std::vector<std::string> notices;
    std::vector<RewardType> rewards;
};

// The reward arrives inside Show itself: no callback is fired and no time passes between the call
// and the check.
TEST(RewardedAdManagerTest, TestMarketGrantsAtOnceAndStillReportsTheView) {
    Ads a(MarketName::Test);
    a.Show(RewardType::Energy2x);
    EXPECT_EQ(a.rewards, std::vector<RewardType>{RewardType::Energy2x});
    EXPECT_EQ(a.network.shows, 0);
    auto events = a.w.Sent("GameAnalytics", "ad");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["action"], "RewardReceived");
    EXPECT_EQ(events[0]["adType"], "RewardedVideo");
    EXPECT_EQ(events[0]["sdkName"], "Pallorin");
    EXPECT_EQ(events[0]["placement"], "Energy2x");
}

// The misses fall at 0, 10, 29 and 31.5 seconds after the timer's reset. The two in the middle are
// under thirty seconds and load nothing; the last one loads again. All four still tell the player.
TEST(RewardedAdManagerTest, AdMobMissesStartANewLoadAtMostEveryThirtySeconds) {
    Ads a(MarketName::Google_International);
    ASSERT_EQ(a.network.loads, 1);  // the first load, once the network is up
    a.Show();
    EXPECT_EQ(a.network.loads, 2);  // the timer started high: the first miss loads again
    EXPECT_EQ(a.ads.adMobManager()->adRequestTimer, 0);
    a.w.Advance(10);
    a.Show();
    a.w.Advance(19);
    a.Show();
    EXPECT_EQ(a.network.loads, 2);
    a.w.Advance(2.5);
    a.Show();
    EXPECT_EQ(a.network.loads, 3);
    EXPECT_EQ(a.notices, std::vector<std::string>(4, "Ad not ready yet"));
    EXPECT_TRUE(a.rewards.empty());
}

TEST(RewardedAdManagerTest, AdMobPaysAWatchedViewOnceAndNotAClosedOne) {
    Ads a(MarketName::Google_International);
    a.network.Fill();
    a.Show(RewardType::LevelFail);
    ASSERT_EQ(a.network.shows, 1);
    a.network.show.rewarded();
    // A repeated reward callback for the same view must not pay twice.
    a.network.show.rewarded();
    a.network.show.closed();
    EXPECT_EQ(a.rewards, std::vector<RewardType>{RewardType::LevelFail});
    EXPECT_TRUE(a.notices.empty());
    EXPECT_EQ(a.network.loads, 2);  // the next ad loads after every view

    a.network.Fill();
    // This view closes without a reward callback, so it pays nothing and gives the notice instead.
    a.Show();
    a.network.show.closed();
    EXPECT_EQ(a.rewards.size(), 1u);
    EXPECT_EQ(a.notices, std::vector<std::string>{"No complete view"});
    EXPECT_EQ(a.network.loads, 3);

    // A preload that finds no fill tells the player nothing until they ask.
    a.network.load.failed(AdLoadFailure::NoFill, "No fill");
    EXPECT_EQ(a.notices.size(), 1u);
}

TEST(RewardedAdManagerTest, TapsellReplacesAnExpiredAdAndRewardClosesTheMessage) {
    Ads a(MarketName::Bazaar, PublisherEnum::Vesk);
    ASSERT_EQ(a.network.loads, 1);  // the preload made at start
    a.network.Fill();
    a.network.load.expired();
    EXPECT_TRUE(a.w.log.Contains("Expire Video"));
    EXPECT_EQ(a.network.loads, 2);
    a.Show();
    EXPECT_EQ(a.network.shows, 0);
    EXPECT_EQ(a.notices, std::vector<std::string>{"Ad not ready yet"});
    a.network.Fill();

    a.ads.HandleNoAdAvailable();  // as a viewer waiting for a load with no fill would see it
    EXPECT_TRUE(a.w.popups.IsVisible(RewardedAdManager::kMessagePopup));
    // The message is still open here; the completed view has to close it.
    a.Show(RewardType::BossHealthReduce);
    a.network.show.rewarded();
    a.network.show.closed();
    EXPECT_FALSE(a.w.popups.IsVisible(RewardedAdManager::kMessagePopup));
    EXPECT_EQ(a.rewards, std::vector<RewardType>{RewardType::BossHealthReduce});
    EXPECT_TRUE(a.w.log.Contains("completed:True, rewarded:True"));
    EXPECT_EQ(a.network.loads, 4);
    auto events = a.w.Sent("GameAnalytics", "ad");
    ASSERT_EQ(events.size(), 2u);
    // The miss is reported under "default", although the request was for AutoMerge.
    EXPECT_EQ(events[0]["action"], "FailedShow");
    EXPECT_EQ(events[0]["placement"], "default");
    EXPECT_EQ(events[1]["sdkName"], "Vesk");
}

// With no publisher even the preload at start is skipped, and a press gives no notice.
TEST(RewardedAdManagerTest, NoPublisherIgnoresAdButtons) {
    Ads a(MarketName::Bazaar, PublisherEnum::None);
    a.Show();
    EXPECT_EQ(a.network.loads, 0);
    EXPECT_TRUE(a.notices.empty());
    EXPECT_TRUE(a.rewards.empty());
}

}  // namespace
}  // namespace bv
