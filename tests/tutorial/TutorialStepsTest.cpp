// The board lesson of the first levels, played through the pointer as a new player plays it.
#include <gtest/gtest.h>

#include "tutorial/TutorialFixture.h"

namespace bv::testing {
namespace {

TEST_F(TutorialTest, ANewPlayerIsTaughtToCreateMergeAndPlaceTheFirstTower) {
    SetLevel(1);  // a fresh install: no stored step
    ASSERT_TRUE(Boot(false)) << bootError;
    // One frame is well short of the start-up second. With the wait below it makes one second and
    // two frames, the same time StartAt waits.
    Advance(1.0 / 60);
    EXPECT_EQ(Step(), 0) << "nothing before the start-up second is over";
    Advance(1.0 + 1.0 / 60);
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(StoredStep(), 1);
    EXPECT_TRUE(Game().IsPlayPaused);
    ASSERT_NE(Tutorial().hand, nullptr);
    EXPECT_TRUE(Tutorial().hand->GetNode().ActiveSelf()) << "the hand shows the creation button";
    EXPECT_FALSE(Tutorial().HighlightShown()) << "the real button takes the tap";

    // Two towers (weight 2) and three (3) keep it waiting; the fourth moves on.
    TapCreate(3);
    // Still step 1 at a weight of 3; the single tap that follows brings it to 4, which ends the
    // step.
    EXPECT_EQ(Step(), 1);
    TapCreate(1);
    EXPECT_EQ(Step(), 2);
    EXPECT_EQ(StoredStep(), 1) << "step 2 is not stored";
    ASSERT_NE(Tutorial().tutorialText, nullptr);
    EXPECT_TRUE(Tutorial().tutorialText->ActiveSelf());

    // Merge the four level-1 towers into one of level 3: the first fire position opens.
    EXPECT_TRUE(Positions().firePositionDic.at(0).IsLocked);
    // Two merges give two level-2 towers, on positions 0 and 2, and the third joins them into one
    // of level 3 on position 0. Each drag waits half a second so that the merged tower is in place
    // before the next one picks it up.
    Drag(MergePos(1), MergePos(0));
    Advance(0.5);
    Drag(MergePos(3), MergePos(2));
    Advance(0.5);
    Drag(MergePos(2), MergePos(0));
    Advance(0.5);
    ASSERT_NE(MergeTower(0), nullptr);
    EXPECT_EQ(MergeTower(0)->mergeLevel, 3);
    EXPECT_EQ(Step(), 3);
    EXPECT_FALSE(Positions().firePositionDic.at(0).IsLocked);
    EXPECT_FALSE(Tutorial().tutorialText->ActiveSelf());
    EXPECT_TRUE(Game().IsPlayPaused);

    // Put it on the fire position: the first enemy is introduced, and closing that lets play go on.
    Drag(MergePos(0), FirePos(0));
    // Placing the tower ends step 3 and stores step 4, but play stays held until the introduction
    // is closed.
    Advance(0.1);
    EXPECT_EQ(Step(), 4);
    EXPECT_EQ(StoredStep(), 4);
    ASSERT_TRUE(Popups().IsVisible("IconMessagePopup"));
    Popup* intro = Popups().Get("IconMessagePopup");
    EXPECT_EQ(intro->Label(0)->text->text, app->Loc().Get("New Enemy"));
    EXPECT_EQ(intro->Label(1)->text->text, app->Loc().Get("Enemy Intro Purple"));
    EXPECT_FLOAT_EQ(intro->Image(0)->color.a, 0) << "the enemy's picture lies over a transparent image";
    ASSERT_FALSE(intro->Image(0)->Children().empty());
    EXPECT_FLOAT_EQ(intro->Image(0)->Children().back()->WorldAlpha(), 1) << "and shows";
    EXPECT_EQ(intro->Image(0)->Children().back()->image->sprite, "enemy/Purple");
    CloseFrontPopup();
    Advance(0.1);
    EXPECT_FALSE(Game().IsPlayPaused);
    EXPECT_FALSE(Tutorial().hand->GetNode().ActiveSelf());
}

// The condition adds the energy to four times the weight of the towers. With weight 3, 19 energy
// gives 19 + 12 = 31 and waits, while 20 gives 20 + 12 = 32 and moves on. The two cases sit on
// either side of the limit.
TEST_F(TutorialTest, StepFourWaitsForEnergyAndTowersWorthThirtyTwo) {
    struct Case {
        int energy;
        bool movesOn;
    };
    for (Case c : {Case{19, false}, Case{20, true}}) {
        StartAt(4, 1, c.energy);
        // Towers of weight 3: a level-2 and a level-1 tower (20 + 4 × 3 = 32).
        Put(MergePos(0), 2);
        Put(MergePos(1), 1);
        // Play is released by hand so that the last check shows what the step itself did: it
        // pauses play again when it moves on and leaves it running when it waits.
        Game().IsPlayPaused = false;
        Advance(2.0 / 60);
        EXPECT_EQ(Step(), c.movesOn ? 5 : 4) << c.energy << " energy";
        EXPECT_EQ(StoredStep(), c.movesOn ? 5 : 4);
        EXPECT_EQ(Game().IsPlayPaused, c.movesOn) << "the next lesson holds the wave";
    }
}

TEST_F(TutorialTest, TheLessonMovesToTheSecondFirePositionOnLevelThree) {
    StartAt(8, 2);
    Advance(0.5);
    EXPECT_EQ(Step(), 8) << "step 8 waits for level 3";

    // The same fixture boots again, now at level 3. The step has already moved to 9 by the time
    // StartAt returns, so no further wait is needed.
    StartAt(8, 3);
    EXPECT_EQ(Step(), 9);
    EXPECT_EQ(StoredStep(), 9);
    ASSERT_TRUE(Popups().IsVisible("IconMessagePopup"));
    EXPECT_EQ(Popups().Get("IconMessagePopup")->Label(0)->text->text, app->Loc().Get("New fire positioin"));
    EXPECT_FALSE(Tutorial().hand->GetNode().ActiveSelf()) << "hidden while the popup shows";
    CloseFrontPopup();
    Advance(0.1);
    EXPECT_TRUE(Game().IsPlayPaused) << "step 9 holds the wave";
    EXPECT_TRUE(Tutorial().hand->GetNode().ActiveSelf());

    // The tower is put straight on the first fire position, since only the drag to the second one
    // is under test. That drag ends step 9 and releases the wave.
    Put(FirePos(TutorialManager::kFirstFirePosition), 4);
    Drag(FirePos(TutorialManager::kFirstFirePosition), FirePos(TutorialManager::kSecondFirePosition));
    Advance(0.1);
    EXPECT_EQ(Step(), 10);
    EXPECT_FALSE(Game().IsPlayPaused);

    // Levels 4 and 5 lie on either side of the reminder's condition: the first leaves step 10
    // waiting, the second takes it to 100 and stores it.
    StartAt(10, 4);
    EXPECT_EQ(Step(), 10) << "the reminder waits for level 5";
    StartAt(10, 5);
    EXPECT_EQ(Step(), 100);
    EXPECT_EQ(StoredStep(), 100);
    EXPECT_TRUE(Popups().IsVisible("IconPopup"));
}

TEST_F(TutorialTest, StoredStepsOutsideTheTableGoOnAtTheNextStepOrEnd) {
    struct Case {
        int stored, step;
    };
    // The mapping is a static function, so it is checked without a boot. Negative values start at
    // 0, the values tried between 19 and 39 go on to 40, and numbers past the lessons, such as 150
    // or 10000, come back unchanged.
    for (Case c :
         {Case{-5, 0}, Case{0, 0}, Case{7, 7}, Case{11, 11}, Case{19, 40}, Case{34, 40}, Case{39, 40},
          Case{43, 43}, Case{60, 60}, Case{100, 100}, Case{150, 150}, Case{10000, 10000}})
        EXPECT_EQ(TutorialManager::StepForStored(c.stored), c.step) << c.stored;

    // The stored -3 maps to 0, and the start-up then moves 0 on to 1, which is why the running
    // step is not 0 here.
    StartAt(-3);
    EXPECT_EQ(Step(), 1) << "a negative step starts the lesson";
    StartAt(10000, 30);
    EXPECT_TRUE(Tutorial().IsOver());
    EXPECT_FALSE(Game().IsPlayPaused);
    EXPECT_TRUE(log.Contains("stored step 10000"));
}

// Whatever step a restart lands on, the lesson neither blocks the board nor grants anything.
TEST_F(TutorialTest, EveryStoredStepOfTheLessonLeavesTheBoardOpenAfterARestart) {
    for (int step = 0; step <= 10; ++step) {
        // The levels meet what the later steps wait for: step 8 needs level 3 and step 10 needs
        // level 5. Those steps therefore move on during the start-up, and the step check below
        // accepts a higher step than the stored one.
        const int level = step < 8 ? 1 : step < 10 ? 3 : 5;
        StartAt(step, level);
        // Read after the boot, so the comparisons below show whether half a second of the lesson
        // changes the balances.
        const int gems = Game().GemAmount(), coins = Game().CoinAmount();
        Advance(0.5);
        EXPECT_GE(Step(), step == 0 ? 1 : step) << "the tutorial goes on from the stored step";
        EXPECT_FALSE(Tutorial().HighlightShown()) << "step " << step;
        EXPECT_EQ(Game().GemAmount(), gems);
        EXPECT_EQ(Game().CoinAmount(), coins);
        while (!Popups().VisiblePopups().empty()) CloseFrontPopup();
        // Read once the popups are closed, so that the tap on the creation button is the only
        // thing that can change it before the last check.
        const int energy = Energy();
        // Without enough energy the tap would buy nothing, and the check below would blame the
        // lesson for it.
        ASSERT_GE(energy, Game().TowerSpawnerCost());
        TapCreate(1);
        EXPECT_EQ(Energy(), energy - Game().TowerSpawnerCost()) << "the board takes a tap at step " << step;
    }
}

// Steps 2, 3 and 6 live in memory: a restart there goes back to the last stored step.
TEST_F(TutorialTest, UnstoredStepsFallBackToTheLastStoredOneOnARestart) {
    StartAt(1);
    TapCreate(4);
    ASSERT_EQ(Step(), 2);
    // Boot is called directly because StartAt would write the step and the energy again and so
    // hide what the game itself had stored.
    ASSERT_TRUE(Boot()) << bootError;  // the same profile, started again
    Advance(1.0 + 2.0 / 60);
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(Energy(), 16) << "the towers of an unsaved level are gone, and so is what they cost";
}

}  // namespace
}  // namespace bv::testing
