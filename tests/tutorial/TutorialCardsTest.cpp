/*
 * Plays the tutorial's card lessons by tapping the highlight button, from a chosen stored step to
 * the end of each lesson. StartAt boots the game at that step and level, then the test supplies
 * what the lesson waits for: a chest, card copies with coins, or an unlocked card. Each tap needs
 * a few frames after it, because the tutorial reacts as the game advances. The step in memory and
 * the stored step can differ during a lesson, so the tests read both.
 */
#include <gtest/gtest.h>

#include "cards/CardManager.h"
#include "cards/CardScreens.h"
#include "cards/ChestManager.h"
#include "context/Wallet.h"
#include "tutorial/TutorialFixture.h"

namespace bv {
namespace {

using testing::TutorialTest;

class TutorialCardsTest : public TutorialTest {
  protected:
    ChestManager& Chests() { return *Get<ChestManager>(); }
    CardManager& Cards() { return *Get<CardManager>(); }
    void TapHighlight() {
        // Either sign will do, since on the chest result screen the tests rely only on the button
        // being active. A failed assertion here leaves this helper, not the calling test.
        ASSERT_TRUE(Tutorial().HighlightShown() || Tutorial().highlightButton->ActiveInHierarchy());
        Tap(*Tutorial().highlightButton);
        Advance(0.1);
    }
    // Opens the chest on its view and looks at every card, leaving the result on screen.
    void OpenAndLookThrough() {
        ASSERT_TRUE(GameFixture::Tap("openChestButton"));
        Advance(1.5);
        // Each round hides one popup and gives the next card 0.05 s to appear. The limit of 40
        // rounds ends the loop if the chest never leaves "presenting", and the check below then
        // decides.
        for (int i = 0; i < 40 && Chests().StateName() == "presenting"; ++i) {
            Popups().Hide(Popups().VisiblePopups().front());
            Advance(0.05);
        }
        ASSERT_TRUE(Popups().IsViewVisible("General", "ChestResult"));
    }
};

// The first boss chest: claim it, then upgrade the first card, led by the hand all the way.
TEST_F(TutorialCardsTest, TheFirstChestLeadsToTheFirstCardUpgrade) {
    StartAt(100, 8);
    Chests().BossChest();
    Advance(0.1);
    OpenAndLookThrough();
    Advance(0.1);
    EXPECT_TRUE(Tutorial().highlightButton->ActiveInHierarchy()) << "only the claim takes the tap";
    EXPECT_TRUE(app->Prefs().ShowCardViewButton());
    TapHighlight();
    EXPECT_FALSE(Popups().IsViewVisible("General", "ChestResult"));
    EXPECT_EQ(Step(), 11) << "the chest paid for the upgrade, so 110 moved on at once";
    EXPECT_EQ(StoredStep(), 11);
    EXPECT_TRUE(Popups().IsVisible("IconMessagePopup"));
    CloseFrontPopup();
    Advance(0.1);
    EXPECT_TRUE(Tutorial().HighlightShown());
    EXPECT_TRUE(Game().IsPlayPaused);
    TapHighlight();
    EXPECT_TRUE(Popups().IsViewVisible("General", "Cards"));
    EXPECT_EQ(Step(), 12);
    Advance(0.1);
    TapHighlight();
    EXPECT_TRUE(Popups().IsVisible("TowerCardPropertiesPopup"));
    Advance(0.1);
    EXPECT_EQ(Step(), 13);
    TapHighlight();
    EXPECT_EQ(Cards().GetCardUpgradeLevel(CardName::SingleTargetTower1), 2) << "the hand's tap upgraded it";
    // Step 16 is stored with the upgrade itself, before the two taps that close the popup and the
    // view, so a restart in between would not repeat this lesson.
    EXPECT_EQ(StoredStep(), 16);
    Advance(0.1);
    TapHighlight();
    EXPECT_FALSE(Popups().IsVisible("TowerCardPropertiesPopup"));
    Advance(0.1);
    TapHighlight();
    EXPECT_FALSE(Popups().IsViewVisible("General", "Cards"));
    EXPECT_EQ(Step(), 200);
    EXPECT_TRUE(app->Popups().BackButtonEnabled());
}

TEST_F(TutorialCardsTest, TheTowerCreatorLessonWaitsForItsCopiesAndCoins) {
    StartAt(16, 13);
    Advance(0.2);
    EXPECT_FALSE(Tutorial().HighlightShown()) << "one copy and no coins: nothing to upgrade yet";
    // Both conditions are written straight into the game's state, so no chest has to be opened to
    // get the second copy.
    Cards().State(CardName::TowerSpawner).gainedCards = 2;
    app->Context().wallet.Set(Currency::Coin, 200);
    Advance(0.1);
    ASSERT_TRUE(Tutorial().HighlightShown());
    TapHighlight();
    Advance(0.1);
    TapHighlight();
    Advance(0.1);
    TapHighlight();
    EXPECT_EQ(Cards().GetCardUpgradeLevel(CardName::TowerSpawner), 2);
    EXPECT_EQ(StoredStep(), 19);
    EXPECT_FALSE(Tutorial().HighlightShown());
}

TEST_F(TutorialCardsTest, TheBreakLessonMakesABreakTowerActive) {
    StartAt(40, 30);
    Advance(0.2);
    EXPECT_FALSE(Tutorial().HighlightShown()) << "waits for the area-6 chest's Break card";
    Cards().State(CardName::BreakTower1).isLocked = false;
    Advance(0.1);
    ASSERT_TRUE(Tutorial().HighlightShown());
    TapHighlight();
    Advance(0.1);
    TapHighlight();
    Advance(0.1);
    TapHighlight();
    EXPECT_EQ(StoredStep(), 43);
    Advance(0.1);
    const bool breakActive = Get<TowerManager>()->IsTowerActive(TowerRace::Break, TowerType::Tower1);
    const bool replacing = Popups().IsVisible("ReplaceRacePopup");
    // Either outcome passes, because the test does not set which races are already in use.
    EXPECT_TRUE(breakActive || replacing) << "the use button made it active, or asks which race to replace";
}

}  // namespace
}  // namespace bv
