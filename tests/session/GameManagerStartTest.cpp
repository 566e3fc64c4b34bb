/*
 * Boots the game over preferences written beforehand and checks what the session works out from
 * them: update reward, starting energy, area, round, cost and level type. The later tests then
 * change currency, boss and pause state in the running game and compare the values in memory with
 * the store, the HUD and the analytics events. Preferences that shape the start must be set before
 * Boot. The storage outlives a Boot, so a second Boot in one test acts as the next program run.
 */
#include <gtest/gtest.h>

#include "support/GameFixture.h"

namespace bv {
namespace {

// The start as a program run sees it: preferences written straight into the store, then a boot
// with nothing assumed about the stored version.
class GameStart : public ::testing::Test, public testing::GameFixture {
protected:
    // Gives the raw store in place of the fixture's own Prefs(), so that keys can be written
    // before the game exists.
    PrefStore& Prefs() { return storage.prefs; }
    // A failed ASSERT_TRUE leaves just this function, so the calling test runs on after a failed
    // boot, with the failure recorded.
    void Boot() { ASSERT_TRUE(GameFixture::Boot(false)) << bootError; }
};

// Counts resource events that match in currency, exact amount and item type. Fields are read with
// defaults, so events that lack them are passed over instead of throwing. The flow is not
// compared: spending 20 gems counts as amount 20, not -20.
int CountEvents(const RecordingAnalytics& a, const std::string& currency, double amount, const std::string& itemType) {
    int n = 0;
    for (auto& e : a.Events())
        if (e.value("kind", "") == "resource" && e.value("currency", "") == currency && e.value("amount", 0.0) == amount &&
            e.value("itemType", "") == itemType)
            ++n;
    return n;
}

// The stored version 0 is behind 39, so the start pays 400 gems and 1000 energy: 0 + 400 = 400
// gems and 100 + 1000 = 1100 energy. It then stores 39, which is what stops the next start from
// paying again.
TEST_F(GameStart, OldInstallAtLevel30GetsTheUpdateRewardOnce) {
    Prefs().SetInt("CL", 30);
    Prefs().SetInt("VCode", 0);
    Prefs().SetInt("Eng", 100);
    Boot();
    Advance(0.05);
    EXPECT_EQ(Game().GemAmount(), 400);
    EXPECT_EQ(Game().EnergyAmount(), 1100);
    EXPECT_EQ(Prefs().GetInt("VCode"), 39);
    EXPECT_EQ(Prefs().GetInt("VolDown"), 400);  // gems are stored at once
    EXPECT_EQ(Prefs().GetInt("Eng"), 1100) << "the energy too: a quit now must not keep only the gems";
    EXPECT_TRUE(app->Popups().IsVisible("IconMessagePopup"));
    Popup* p = app->Popups().Get("IconMessagePopup");
    EXPECT_EQ(p->Label(0)->DisplayText(&app->Loc()), "Reward for update");
    EXPECT_EQ(p->Label(1)->DisplayText(&app->Loc()), "400 Gem\n\r1000 Energy");
    EXPECT_EQ(CountEvents(analytics, "Gem", 400, "Reward"), 1);
    EXPECT_EQ(CountEvents(analytics, "Energy", 1000, "Reward"), 1);

    Boot();  // the next start grants nothing
    Advance(0.05);
    EXPECT_EQ(Game().GemAmount(), 400);
    // The recorder keeps the events of both boots, so a count of 1 means that the second one sent
    // none.
    EXPECT_EQ(CountEvents(analytics, "Gem", 400, "Reward"), 1);
}

// Unlike an old install with a stored version of 0, an empty store earns no reward and no popup.
// Energy starts at 16, not 0.
TEST_F(GameStart, FreshInstallGetsNoUpdateReward) {
    Boot();
    Advance(0.05);
    EXPECT_EQ(Game().GemAmount(), 0);
    EXPECT_EQ(Game().EnergyAmount(), 16);
    EXPECT_FALSE(app->Popups().IsVisible("IconMessagePopup"));
    EXPECT_TRUE(Game().FirstRun);
    EXPECT_TRUE(log.Contains("GameManger FirstRun: True"));
}

// The first three fields are written to the store before the boot; expected is the energy after
// it.
struct EnergyCase {
    int level, energy, lastPassed, expected;
};

class EnergyAtStart : public GameStart, public ::testing::WithParamInterface<EnergyCase> {};

TEST_P(EnergyAtStart, FollowsTheStartRules) {
    auto c = GetParam();
    Prefs().SetInt("CL", c.level);
    Prefs().SetInt("Eng", c.energy);
    Prefs().SetInt("LPlevel", c.lastPassed);
    // The current version keeps the update reward out, so the energy seen comes from the start
    // rules alone.
    Prefs().SetInt("VCode", 39);
    Boot();
    Advance(0.05);
    EXPECT_EQ(Game().EnergyAmount(), c.expected);
}

// Level 51 has a tower cost of 6, so 20 towers' worth is 120. A stored 1000 is above that and is
// cut to 60, ten towers' worth, while exactly 120 is kept.
INSTANTIATE_TEST_SUITE_P(Table, EnergyAtStart,
                         ::testing::Values(EnergyCase{2, 15, 1, 16},       // level 2 tops up to 16
                                           EnergyCase{2, 16, 1, 16},       //   but not from 16
                                           EnergyCase{2, 40, 1, 40},       //   or more
                                           EnergyCase{51, 1000, 50, 60},   // first level of area 2, never passed
                                           EnergyCase{51, 1000, 51, 1000}, //   once passed: kept
                                           EnergyCase{51, 120, 50, 120}));  //  at most 20 towers' worth: kept

struct LevelCase {
    int level, area, inArea, round, cost, reward;
    LevelType type, next;
};

class LevelNumbers : public GameStart, public ::testing::WithParamInterface<LevelCase> {};

// Nothing is advanced after Boot, so these numbers must be ready as soon as it returns. The area
// is also written back to the store.
TEST_P(LevelNumbers, AreaRoundCostAndTypeFollowTheLevel) {
    auto c = GetParam();
    Prefs().SetInt("CL", c.level);
    Prefs().SetInt("VCode", 39);
    Boot();
    EXPECT_EQ(Game().currentArea, c.area);
    EXPECT_EQ(Game().CurrentLevelNumberInArea, c.inArea);
    EXPECT_EQ(Game().CurrentRoundNumberInArea, c.round);
    EXPECT_EQ(Game().TowerSpawnerCost(), c.cost);
    EXPECT_EQ(Game().enemyKillingReward, c.reward);
    EXPECT_EQ(Game().CurrentLevelType(), c.type);
    EXPECT_EQ(Game().NextLevelType(), c.next);
    EXPECT_EQ(Prefs().GetInt("Area"), c.area);
}

// Level 349 follows the 250 levels of areas 1 to 4, so it is number 99 in area 5; at four levels a
// round that is round 25. Bosses stand on every fourth level of an area and on its last: 50 is no
// multiple of four but ends area 1. Level 525 ends area 8 and, unlike levels 50 and 100, has a
// boss as its next type.
INSTANTIATE_TEST_SUITE_P(
    Table, LevelNumbers,
    ::testing::Values(LevelCase{1, 1, 1, 1, 4, 1, LevelType::Normal, LevelType::Normal},
                      LevelCase{4, 1, 4, 1, 4, 1, LevelType::Boss, LevelType::Normal},
                      LevelCase{48, 1, 48, 12, 21, 4, LevelType::Boss, LevelType::Normal},
                      LevelCase{49, 1, 49, 13, 24, 5, LevelType::Normal, LevelType::Boss},
                      LevelCase{50, 1, 50, 13, 24, 5, LevelType::Boss, LevelType::Normal},
                      LevelCase{51, 2, 1, 1, 6, 1, LevelType::Normal, LevelType::Normal},
                      LevelCase{100, 2, 50, 13, 41, 6, LevelType::Boss, LevelType::Normal},
                      LevelCase{101, 3, 1, 1, 4, 1, LevelType::Normal, LevelType::Normal},
                      LevelCase{349, 5, 99, 25, 541, 41, LevelType::Normal, LevelType::Boss},
                      LevelCase{525, 8, 75, 19, 1280, 86, LevelType::Boss, LevelType::Boss}));

TEST_F(GameStart, CurrencyOperationsKeepHudStoreAndAnalyticsInStep) {
    Boot();
    int gemEvents = 0;
    Subscription heard = Game().GemAmountChangedEvent.Subscribe([&] { ++gemEvents; });
    Game().AddGem(50, "IAP", "Package1");
    Game().DecreaseGem(20, "Booster", "AutoMerge");
    Game().AddCoin(7, "Chest", "Basic");
    Game().AddEnergy(5, false);
    // One event for the gain and one for the spending; coins and energy raise none here.
    EXPECT_EQ(gemEvents, 2);
    EXPECT_EQ(Prefs().GetInt("VolDown"), 30);
    EXPECT_EQ(Prefs().GetInt("VolUp"), 7);
    EXPECT_EQ(Prefs().GetInt("Eng"), 16);  // AddEnergy(value, false) does not write the store
    EXPECT_EQ(app->GetWorld().SceneRoot().Find("energyText")->DisplayText(nullptr), "21");
    Game().AddEnergy(2000, "Reward", "Idle");
    // The whole total is written, 16 + 5 + 2000, so the 5 that were held back from the store reach
    // it now.
    EXPECT_EQ(Prefs().GetInt("Eng"), 2021);
    EXPECT_EQ(app->GetWorld().SceneRoot().Find("energyText")->DisplayText(nullptr), "2.02K");
    EXPECT_EQ(CountEvents(analytics, "Gem", 20, "Booster"), 1);
    // The energy reward must remain the last operation before this, since its event is taken from
    // the end of the list.
    auto last = analytics.Events().back();
    EXPECT_EQ(last["service"], "GameAnalytics");  // Metrix sends nothing for this publisher
    EXPECT_EQ(last["flow"], "Source");
    EXPECT_EQ(last["itemId"], "Idle");
}

TEST_F(GameStart, BossFailedWritesTheFailedLevelFirst) {
    Prefs().SetInt("CL", 8);
    Boot();
    Game().SetBossLevelFailed(true);
    EXPECT_EQ(Prefs().GetInt("FBLNum"), 8);
    EXPECT_TRUE(Game().BossLevelFailed());
    // Moving to level 7 first shows that clearing the flag leaves the stored number alone: a write
    // at that point would turn 8 into 7.
    Game().SetCurrentLevelNumber(7);
    Game().SetBossLevelFailed(false);
    EXPECT_EQ(Prefs().GetInt("FBLNum"), 8);
}

TEST_F(GameStart, ClosingThePopupResumesButNotWhileAnotherScreenStays) {
    Boot();
    auto& popups = app->Popups();
    popups.Show("IconMessagePopup");
    EXPECT_TRUE(Game().IsPlayPaused);
    popups.Hide("IconMessagePopup");  // its hidden event resumes play
    EXPECT_FALSE(Game().IsPlayPaused);

    // A view closing while a popup is still visible keeps play paused.
    popups.ShowView("General", "Main");
    Node* mainView = popups.GetView("General", "Main")->root;
    popups.Show("IconMessagePopup");
    // ResumePlay is told which screen is closing. Given the main view, the visible popup blocks
    // it; given the popup's own root, play resumes although the popup has not been hidden yet.
    Game().ResumePlay(mainView);
    EXPECT_TRUE(Game().IsPlayPaused);
    // The popup itself closing (it is the one visible) resumes.
    Game().ResumePlay(popups.Get("IconMessagePopup")->root);
    EXPECT_FALSE(Game().IsPlayPaused);
}

}  // namespace
}  // namespace bv
