// The boss-fight hint, the enemy introductions and the hand.
#include <gtest/gtest.h>

#include <cmath>

#include "enemies/EnemySpawner.h"
#include "tutorial/TutorialFixture.h"

namespace bv::testing {
namespace {

// A boss lost on level 4 by a player past the lesson: the first time, the hint points at the
// fight-boss button with its caption, and nothing but the highlight takes a tap.
TEST_F(TutorialTest, TheFirstLostBossIsIntroducedAndOnlyTheHighlightTakesTheTap) {
    storage.prefs.SetInt("LPlevel", 3);
    StartAt(43, 4);
    Advance(4.0);
    Game().LevelFailed();
    Advance(1.0 + 2.0 / 60);  // the level before the boss starts again a second later
    ASSERT_TRUE(Game().BossLevelFailed());
    EXPECT_TRUE(Prefs().BossFightIntroduced());
    ASSERT_TRUE(Tutorial().HighlightShown());
    EXPECT_TRUE(Tutorial().isBossFightTutOn);
    EXPECT_TRUE(Game().BossFightHasShownToUser);
    EXPECT_TRUE(Game().IsPlayPaused);
    EXPECT_TRUE(Tutorial().tutorialText->ActiveSelf()) << "the first time, with its caption";
    Node* fight = Find("fightBossButton");
    ASSERT_TRUE(fight && fight->ActiveInHierarchy());
    EXPECT_LT(Distance(Tutorial().highlightButton->WorldPosition(), fight->WorldPosition()), 1e-4f);

    // Beside the highlight: the dimmed screen takes the tap, the creation button does nothing.
    const int energy = Energy();
    Tap(*Canvas().towerSpawnerButton);
    app->BackKey();
    Advance(0.5);
    EXPECT_EQ(Energy(), energy);
    EXPECT_TRUE(Tutorial().HighlightShown()) << "the hint waits";

    Tap(*Tutorial().highlightButton);
    EXPECT_FALSE(Tutorial().HighlightShown());
    EXPECT_FALSE(Tutorial().tutorialText->ActiveSelf());
    EXPECT_FALSE(Game().ShowFightBossTutorial);
    EXPECT_FALSE(Game().IsPlayPaused);
    EXPECT_EQ(Game().CurrentLevelNumber(), 4) << "the highlight clicked the fight-boss button";
    Advance(2.5);
    EXPECT_FALSE(Game().BossLevelFailed());
}

// Later, the hint comes back (without its caption) when the firing towers can beat the boss.
TEST_F(TutorialTest, TheHintReturnsWhenTheTowersCanBeatTheBoss) {
    storage.prefs.SetInt("LPlevel", 3);
    storage.prefs.SetInt("BsF8In", 1);
    StartAt(43, 4);
    Advance(4.0);
    Game().LevelFailed();
    Advance(1.0 + 2.0 / 60);
    EXPECT_FALSE(Tutorial().HighlightShown()) << "no towers: no hint";
    Put(FirePos(4), 12);
    Game().CheckForFightBossTutorial();
    ASSERT_TRUE(Game().ShowFightBossTutorial);
    Advance(1.0 / 60);
    EXPECT_TRUE(Tutorial().HighlightShown());
    EXPECT_FALSE(Tutorial().tutorialText->ActiveSelf());
}

TEST_F(TutorialTest, EachNewEnemyKindIsIntroducedOnceAtItsFirstLevel) {
    StartAt(43, 34);  // the first Green level
    Advance(1.0);     // the level starts a second after the scene
    ASSERT_TRUE(Popups().IsVisible("IconMessagePopup"));
    Popup* p = Popups().Get("IconMessagePopup");
    EXPECT_EQ(p->Label(1)->text->text, app->Loc().Get("Enemy Intro Green"));
    EXPECT_EQ(p->Image(0)->Children().back()->image->sprite, "enemy/Green");
    EXPECT_TRUE(Prefs().EnemyGreenIntroduced());
    CloseFrontPopup();

    StartAt(43, 34);  // the same level again
    Advance(1.0);
    EXPECT_TRUE(Popups().VisiblePopups().empty());
    EXPECT_TRUE(Popups().Queue().empty());

    StartAt(43, 353);  // the first Shield level shows its own popup at once
    Advance(1.0);
    EXPECT_TRUE(Popups().IsVisible("ShieldEnemyIntroPopup"));
    EXPECT_TRUE(Prefs().EnemyShieldIntroduced());
}

TEST_F(TutorialTest, TheHandTravelsFastWhenFarAndReleasesAtItsTarget) {
    StartAt(43);
    HandMove& hand = *Tutorial().hand;
    hand.GetNode().SetActive(true);
    const Vec2 from{-2.5f, 0}, to{2.5f, 0};
    hand.setSourceDestinationPosition(from, to);
    hand.Restart();
    Advance(HandMove::kPressSeconds + 0.5 / 60);  // pressed at the start, then off
    ASSERT_TRUE(hand.isMoving);
    const float before = hand.GetNode().WorldPosition().x;
    Advance(1.0 / 60);
    const float moved = hand.GetNode().WorldPosition().x - before;
    const float d = to.x - before;
    EXPECT_NEAR(moved, 10 * d / 60, 0.02f) << "speed × distance per second while far away";

    auto& triggers = hand.GetNode().animator->triggers;
    triggers.clear();
    int frames = 0;
    while (triggers.empty() && frames++ < 120) Advance(1.0 / 60);
    ASSERT_EQ(triggers, std::vector<std::string>{"TapUp"}) << "released once, at the target";
    EXPECT_LE(Distance(hand.GetNode().WorldPosition(), to), 0.1f + 1e-4f);
    EXPECT_LT(frames, 60) << "five units in well under a second";
}

}  // namespace
}  // namespace bv::testing
