/*
 * Shows the sandbox network's ads in a booted game and checks when the reward is paid. AdGame
 * hands the network to the game fixture before booting it; a test then advances time until an ad
 * is loaded, shows it, and lets time pass or taps the close button. Rewards arrive through the
 * callback given to ShowAd and gather in a list, so an empty list means that nothing was paid.
 */
#include <gtest/gtest.h>

#include "backend/native/SandboxAdNetwork.h"
#include "context/AppContext.h"
#include "services/AdManager.h"
#include "support/GameFixture.h"

namespace bv {
namespace {

using testing::GameFixture;

struct AdGame {
    explicit AdGame(SandboxAdNetwork::Mode mode) : network(mode) {
        f.adNetwork = &network;
        EXPECT_TRUE(f.Boot()) << f.bootError;
    }
    void Show() {
        f.app->Context().ads.ShowAd([this](RewardType t) { rewards.push_back(t); }, RewardType::Attack2x);
    }
    // Whether a node of the scene (a notice, say) shows that text.
    bool ShowsText(const std::string& text) {
        // The walk is held in a std::function because a lambda cannot call itself by name. The
        // text has to match as a whole, and nodes that are not active do not count.
        std::function<bool(Node&)> walk = [&](Node& n) {
            if (n.ActiveInHierarchy() && n.text && n.text->text == text) return true;
            for (auto& child : n.Children())
                if (walk(*child)) return true;
            return false;
        };
        return walk(f.GetWorld().SceneRoot());
    }
    bool ScreenUp() { return f.app->Popups().IsVisible(SandboxAdNetwork::kScreen); }

    // Declared before the fixture, which keeps a pointer to it, so the network is destroyed after
    // the game.
    SandboxAdNetwork network;
    GameFixture f;
    std::vector<RewardType> rewards;
};

TEST(SandboxAdNetworkTest, AWatchedAdPaysAfterTheCountdown) {
    AdGame g(SandboxAdNetwork::Mode::Watch);
    g.f.Advance(2.2);
    ASSERT_TRUE(g.network.IsLoaded());
    g.Show();
    EXPECT_TRUE(g.ScreenUp());
    // The two steps enclose the end of the count: nothing is paid at 4.5 s, and the reward is
    // there at 5.5 s.
    g.f.Advance(4.5);
    EXPECT_TRUE(g.rewards.empty());
    g.f.Advance(1.0);
    EXPECT_EQ(g.rewards, std::vector<RewardType>{RewardType::Attack2x});
    EXPECT_FALSE(g.ScreenUp());
    EXPECT_EQ(g.network.LoadCount(), 2);  // the next one is on its way
}

TEST(SandboxAdNetworkTest, ClosingEarlyPaysNothingAndClosingAfterTheCountPays) {
    AdGame g(SandboxAdNetwork::Mode::Ask);
    g.f.Advance(2.2);
    g.Show();
    g.f.Advance(2.0);
    ASSERT_TRUE(g.f.Tap("closeButton"));
    EXPECT_FALSE(g.ScreenUp());
    EXPECT_TRUE(g.rewards.empty());
    EXPECT_TRUE(g.ShowsText(g.f.app->Loc().Get("No complete view")));
    g.f.Advance(2.2);
    g.Show();
    // Time enough for the count to end, yet in this mode the screen stays up and the reward comes
    // with the tap.
    g.f.Advance(5.5);
    EXPECT_TRUE(g.ScreenUp());  // the player closes it
    ASSERT_TRUE(g.f.Tap("closeButton"));
    // One reward over both showings: the ad closed after 2 s added none.
    EXPECT_EQ(g.rewards.size(), 1u);
}

TEST(SandboxAdNetworkTest, NoFillAndFailureToShowPayNothing) {
    for (auto mode : {SandboxAdNetwork::Mode::NoFill, SandboxAdNetwork::Mode::Fail}) {
        AdGame g(mode);
        g.f.Advance(2.2);
        // Fail mode does load an ad and breaks down only when showing it, while NoFill has none to
        // show, hence the two log messages below.
        EXPECT_EQ(g.network.IsLoaded(), mode == SandboxAdNetwork::Mode::Fail);
        g.Show();
        // Six seconds is longer than the count, so a reward paid late would be seen too.
        g.f.Advance(6);
        EXPECT_TRUE(g.rewards.empty());
        EXPECT_FALSE(g.ScreenUp());
        EXPECT_TRUE(g.f.log.Contains(mode == SandboxAdNetwork::Mode::Fail
                                         ? "HandleRewardedAdFailedToShow event received with message: "
                                         : "Reward based video ad is not ready yet"));
    }
}

}  // namespace
}  // namespace bv
