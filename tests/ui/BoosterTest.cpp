/*
 * Checks the timed boosters from purchase to expiry through the booted game's interface. A booster
 * is bought in units of 900 seconds, with gems or by watching an ad, and its end is stored as a
 * UTC second. The time left is counted from that end, and the effect lives in game values that
 * must be switched on and off with it. Stored values are written before Boot, because the game
 * takes up its saved state there. The tests then move frames or the wall clock and compare the
 * time left, the effect and the stored end.
 */
#include <gtest/gtest.h>

#include "context/SessionState.h"
#include "persistence/PlayerPrefsManager.h"
#include "ui/BoosterPopup.h"
#include "ui/UiFixture.h"

namespace bv::testing {
namespace {

// What differs between the boosters: the HUD button that opens the popup, the preference key that
// holds the end in UTC seconds, and the node that is active while the time runs.
struct BoosterCase {
    BoosterType type;
    const char* button;
    const char* endKey;
    const char* timerBox;
};

// Some tests pick a booster by its index here (0 auto merge, 1 attack, 2 energy), so a change of
// order changes what they test.
const BoosterCase kBoosters[] = {
    {BoosterType::AutoMerge, "autoMergeImage", "AMT", "autoMergeTimerImage"},
    {BoosterType::Attack2x, "attack2xImage", "Att2", "attack2xTimerImage"},
    {BoosterType::Energy2x, "energy2xImage", "En2", "energy2xTimerImage"},
};

// Reads the effect from the game values rather than from the timer, so a timer without its effect
// is noticed. The attack booster sets the speed multiplier to 1.5, not 2; 1.5 is exact in a float,
// so plain equality works.
bool EffectOn(GameManager& g, BoosterType type) {
    switch (type) {
        case BoosterType::AutoMerge:
            return g.autoMerge;
        case BoosterType::Attack2x:
            return g.speedMultiplier == 1.5f;
        case BoosterType::Energy2x:
            return g.energyMultiplier == 2;
        default:
            return false;
    }
}

// Opens the booster's popup from its HUD button, as the player does.
BoosterPopup* OpenPopup(UiFixture& f, const BoosterCase& c) {
    // The checks are EXPECT because gtest's ASSERT macros cannot be used in a function that
    // returns a value. A missing popup comes back as null, so callers assert on the pointer before
    // using it.
    EXPECT_TRUE(f.Tap(c.button)) << c.button;
    f.Advance(0.1);
    EXPECT_TRUE(f.app->Popups().IsVisible("BoosterPopup"));
    EXPECT_EQ(f.Ui().CurrentBooster(), c.type);
    Popup* p = f.PopupNamed("BoosterPopup");
    return p ? p->root->GetComponent<BoosterPopup>() : nullptr;
}

TEST(Boosters, GemsBuyEightUnitsWithExactlyThePriceAndShortGemsOpenTheOfferInstead) {
    for (const auto& c : kBoosters) {
        SCOPED_TRACE(c.button);
        UiFixture f;
        // The key holds the gem balance, and 6 is exactly the price, so the purchase must leave
        // zero.
        f.storage.prefs.SetInt("VolDown", 6);
        ASSERT_TRUE(f.Boot());
        BoosterPopup* popup = OpenPopup(f, c);
        ASSERT_NE(popup, nullptr);
        popup->OnPayGemButtonClicked();
        EXPECT_EQ(f.Game().GemAmount(), 0);
        EXPECT_EQ(f.Prefs().GemAmount(), 0);
        // Eight units of 900 s make 7200 s, and the stored end is that far from the current
        // second.
        EXPECT_EQ(f.Ui().Remaining(c.type), 7200);
        EXPECT_EQ(f.storage.prefs.GetInt(c.endKey), f.Now() + 7200);
        EXPECT_TRUE(EffectOn(f.Game(), c.type));
        EXPECT_TRUE(f.Find(c.timerBox)->ActiveSelf());
        // The popup stays and shows the new time within a second.
        f.Advance(1.1);
        EXPECT_TRUE(f.app->Popups().IsVisible("BoosterPopup"));
        Node* timer = f.PopupNamed("BoosterPopup")->Label(BoosterPopup::kTimer);
        EXPECT_TRUE(timer->ActiveSelf());
        // Only hours and minutes are compared, since the seconds depend on the last refresh. The
        // text runs one second ahead: 7200 left reads 02:00:01 and 7199 reads 02:00:00, so both
        // pass.
        EXPECT_EQ(timer->text->text.substr(0, 5), "02:00");

        // Two hours are more than three units: the booster is full and both buttons do nothing.
        f.app->Context().wallet.Set(Currency::Gem, 50);
        // The wallet now holds 50 gems, so a lack of gems cannot be why the purchase is refused.
        EXPECT_TRUE(f.Ui().IsBoosterFull(c.type));
        popup->OnPayGemButtonClicked();
        popup->OnAdButtonClicked();
        EXPECT_EQ(f.Game().GemAmount(), 50);
        EXPECT_TRUE(f.fakeAds.asked.empty());
    }
}

TEST(Boosters, ShortOfGemsOpensTheBuyGemPromptAndSpendsNothing) {
    UiFixture f;
    // One gem short of the price of 6, the nearest balance that must be refused.
    f.storage.prefs.SetInt("VolDown", 5);
    ASSERT_TRUE(f.Boot());
    BoosterPopup* popup = OpenPopup(f, kBoosters[1]);
    ASSERT_NE(popup, nullptr);
    popup->OnPayGemButtonClicked();
    EXPECT_EQ(f.Game().GemAmount(), 5);
    EXPECT_EQ(f.Ui().attack2xTimeRemaining(), 0);
    EXPECT_EQ(f.Game().speedMultiplier, 1.0f);
    EXPECT_TRUE(f.app->Popups().IsVisible("YesNoPopup"));
    EXPECT_EQ(f.LabelTerm("YesNoPopup", 0), "Buy gem");
    EXPECT_EQ(f.LabelTerm("YesNoPopup", 1), "Not enough Gem");
    // The second button turns the offer down: the prompt closes and the gems stay as they were.
    f.Click("YesNoPopup", 1);
    EXPECT_FALSE(f.app->Popups().IsVisible("YesNoPopup"));
    EXPECT_EQ(f.Game().GemAmount(), 5);
}

TEST(Boosters, AdsStackOneUnitAtATimeUntilFull) {
    UiFixture f;
    ASSERT_TRUE(f.Boot());
    BoosterPopup* popup = OpenPopup(f, kBoosters[2]);
    ASSERT_NE(popup, nullptr);
    // An ad adds 900 s as long as no more than three units (2700 s) are left. The fourth ad
    // therefore still counts, 2700 + 900 = 3600, and the fifth finds the booster full and changes
    // nothing.
    for (int expected : {900, 1800, 2700, 3600, 3600}) {
        popup->OnAdButtonClicked();
        EXPECT_EQ(f.Ui().energy2xTimeRemaining(), expected);
    }
    EXPECT_EQ(f.fakeAds.asked.size(), 4u) << "a full booster asks for no ad";
    EXPECT_EQ(f.fakeAds.asked.front(), RewardType::Energy2x);
    EXPECT_EQ(f.Game().energyMultiplier, 2);

    // An ad not watched to the end gives nothing.
    UiFixture g;
    g.fakeAds.completes = false;
    ASSERT_TRUE(g.Boot());
    BoosterPopup* other = OpenPopup(g, kBoosters[0]);
    ASSERT_NE(other, nullptr);
    other->OnAdButtonClicked();
    EXPECT_EQ(g.Ui().autoMergeTimeRemaining(), 0);
    EXPECT_FALSE(g.Game().autoMerge);
}

TEST(Boosters, RunDownOnTheWallClockThroughPausesAndRestarts) {
    UiFixture f;
    f.storage.prefs.SetInt("VolDown", 100);
    ASSERT_TRUE(f.Boot());
    ASSERT_TRUE(f.Ui().Active2xAttack(true, nullptr, 8));
    // Taken before any frame runs, so it equals the stored end; the later checks compare with it.
    const int end = f.Now() + 7200;
    f.Advance(10);
    EXPECT_NEAR(f.Ui().attack2xTimeRemaining(), 7190, 1);

    // Away for 3000 s: no frame runs, the booster comes back counted from its stored end.
    f.app->Pause();
    // The clock moves with no frames between pause and resume, so only a count from the stored end
    // can give the right time: 7200 - 10 - 3000 leaves about 4190 s.
    f.clock.AdvanceSeconds(3000);
    f.app->Resume();
    EXPECT_EQ(f.Ui().attack2xTimeRemaining(), end - f.Now());

    // Closed and opened again on the same stores.
    f.clock.AdvanceSeconds(1000);
    ASSERT_TRUE(f.Boot());
    EXPECT_EQ(f.Ui().attack2xTimeRemaining(), end - f.Now());
    EXPECT_EQ(f.Game().speedMultiplier, 1.5f);

    // Closed past the end: the effect is off at once and the bubble shows again.
    f.clock.Set(end + 5);
    // No frame runs after this boot, so loading alone must notice the passed end, report zero
    // instead of -5 and reset the saved multiplier too.
    ASSERT_TRUE(f.Boot());
    EXPECT_EQ(f.Ui().attack2xTimeRemaining(), 0);
    EXPECT_EQ(f.Game().speedMultiplier, 1.0f);
    EXPECT_EQ(f.Prefs().SpeedMultiplier(), 1.0f);
    EXPECT_TRUE(f.Find("attack2xBubbleImage")->ActiveSelf());
    EXPECT_FALSE(f.Find("attack2xTimerImage")->ActiveSelf());
}

TEST(Boosters, TheTickSwitchesTheEffectOffAtTheEnd) {
    UiFixture f;
    ASSERT_TRUE(f.Boot());
    ASSERT_TRUE(f.Ui().Active2xEnergy(false, nullptr, 1));
    ASSERT_TRUE(f.Ui().ActiveAutoMerge(false, nullptr, 1));
    EXPECT_EQ(f.Game().energyMultiplier, 2);
    // One unit is 900 s: after 899 s both effects must still be on, and the next 3 s carry the
    // game past the end.
    f.Advance(899);
    EXPECT_EQ(f.Game().energyMultiplier, 2);
    EXPECT_TRUE(f.Game().autoMerge);
    f.Advance(3);
    EXPECT_EQ(f.Game().energyMultiplier, 1);
    EXPECT_EQ(f.Prefs().EnergyMultiplier(), 1);
    EXPECT_FALSE(f.Game().autoMerge);
    EXPECT_FALSE(f.Ui().IsRunning(BoosterType::Energy2x));
    EXPECT_TRUE(f.Find("energy2xBubbleImage")->ActiveSelf());
}

TEST(Boosters, ButtonsShowByLevel) {
    struct Case {
        int level;
        bool attack, autoMerge, menu;
    };
    // Levels 4 and 5 lie on either side of the menu box's first level. The attack and energy
    // buttons share one expectation because they appear together at every level tried.
    for (Case c : {Case{4, false, false, false}, Case{5, false, false, true}, Case{17, true, false, true},
                   Case{25, true, true, true}}) {
        SCOPED_TRACE(c.level);
        UiFixture f(c.level);
        ASSERT_TRUE(f.Boot());
        EXPECT_EQ(f.Find("attack2xImage")->ActiveSelf(), c.attack);
        EXPECT_EQ(f.Find("energy2xImage")->ActiveSelf(), c.attack);
        EXPECT_EQ(f.Find("autoMergeImage")->ActiveSelf(), c.autoMerge);
        EXPECT_EQ(f.Find("menuBox")->ActiveSelf(), c.menu);
    }
}

// Stored ends the game could not have written read as nothing left, never as negative time or
// as days of boosting; one a little ahead is believed.
TEST(Boosters, DamagedStoredEndsReadAsEnded) {
    // The offsets count from a new manual clock, so the cases hold only while the fixture's clock
    // starts at the same second.
    const int now = ManualClock().NowUtcSeconds();
    struct Case {
        const char* what;
        int offset;  // from now; ignored for the other kinds
        bool asString, asFloat, negative;
        int expected;
        bool logged;
    };
    // The largest end comes from buying eight units with gems while three are left: 2700 + 7200 =
    // 9900 s. One more unit, 10800 s, is still accepted. Of these cases only the far end is
    // expected to log an error; the others that read as ended do so without one.
    for (Case c : {Case{"in the past", -50, false, false, false, 0, false},
                   Case{"the most that can be bought", 9900, false, false, false, 9900, false},
                   Case{"a unit beyond it", 10800, false, false, false, 10800, false},
                   Case{"absurdly far", 400000, false, false, false, 0, true},
                   Case{"negative", 0, false, false, true, 0, false},
                   Case{"a string", 0, true, false, false, 0, false},
                   Case{"a float", 0, false, true, false, 0, false}}) {
        SCOPED_TRACE(c.what);
        UiFixture f;
        if (c.asString)
            f.storage.prefs.SetString("Att2", "soon");
        else if (c.asFloat)
            f.storage.prefs.SetFloat("Att2", static_cast<float>(now + 600));
        else
            f.storage.prefs.SetInt("Att2", c.negative ? -5000 : now + c.offset);
        // The saved multiplier says the effect was on, so a rejected end must also bring it back
        // to 1 during the boot.
        f.storage.prefs.SetFloat("SPDMul", 1.5f);
        ASSERT_TRUE(f.Boot());
        EXPECT_EQ(f.Ui().attack2xTimeRemaining(), c.expected);
        EXPECT_EQ(f.Game().speedMultiplier, c.expected > 0 ? 1.5f : 1.0f);
        bool logged = false;
        for (const auto& line : f.log.Lines())
            logged |= line.level == LogLevel::Error && line.text.find("Attack2x") != std::string::npos;
        EXPECT_EQ(logged, c.logged);
    }
}

TEST(Boosters, AWallClockSetBackGrowsNoBooster) {
    UiFixture f;
    ASSERT_TRUE(f.Boot());
    ASSERT_TRUE(f.Ui().ActiveAutoMerge(false, nullptr, 2));
    f.Advance(100);
    const int had = f.Ui().autoMergeTimeRemaining();
    // Two units are 1800 s, less the 100 s played. Counting from the old end after the clock goes
    // back an hour would give 1700 + 3600 = 5300 s, so the time left before the pause has to be
    // kept.
    EXPECT_NEAR(had, 1700, 1);
    f.app->Pause();
    f.clock.AdvanceSeconds(-3600);
    f.app->Resume();
    EXPECT_EQ(f.Ui().autoMergeTimeRemaining(), had);
    // The stored end now agrees with what is left, so a restart does not give the hour back either.
    EXPECT_EQ(f.storage.prefs.GetInt("AMT"), f.Now() + had);
    // The booster must also keep running down after the correction, not stay frozen until the
    // clock catches up.
    f.Advance(10);
    EXPECT_NEAR(f.Ui().autoMergeTimeRemaining(), had - 10, 1);
}

TEST(Boosters, TimeStrings) {
    // The text shows one second more than it is given, so the last second reads 00:00:01 and not
    // zero. The added second carries over: 59 becomes 00:01:00, and 9899 becomes 9900 s, which is
    // 02:45:00.
    EXPECT_EQ(UIManager::GetTimeString(0), "00:00:01");
    EXPECT_EQ(UIManager::GetTimeString(59), "00:01:00");
    EXPECT_EQ(UIManager::GetTimeString(900), "00:15:01");
    EXPECT_EQ(UIManager::GetTimeString(3599), "01:00:00");
    EXPECT_EQ(UIManager::GetTimeString(9899), "02:45:00");
}

}  // namespace
}  // namespace bv::testing
