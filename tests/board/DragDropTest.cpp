/*
 * Plays the board through taps and drags and checks what each drop does: merge, swap, move, refund
 * or return to the start. Pointer events change ownership of a position at once, while levels and
 * walks finish only as Advance runs the clock, so many cases check once right after the drop and
 * again after the animation. Towers are placed directly with Put, which costs no energy.
 * Auto-merge is switched on only in the cases that depend on it.
 */
#include "app/StateReport.h"
#include "board/BoardFixture.h"
#include "platform/Stores.h"

namespace bv::testing {
namespace {

class DragDropTest : public BoardTest {
  protected:
    // Reads the notices out of the state report, in the order the report lists them.
    std::vector<std::string> Notices() {
        std::vector<std::string> out;
        auto report = BuildStateReport(*app);
        for (auto& n : report["notices"]) out.push_back(n.get<std::string>());
        return out;
    }
    // Counts occupied positions on both halves, each adding at most one, so two towers sharing a
    // position during a merge count once.
    int TowerCount() {
        int n = 0;
        for (Node* p : Canvas().mergeArea) n += GameCanvasUIManager::TowerIn(p) != nullptr;
        for (Node* p : Canvas().fireArea) n += GameCanvasUIManager::TowerIn(p) != nullptr;
        return n;
    }
};

TEST_F(DragDropTest, CreationSpendsEnergyUntilItRunsOut) {
    // Two towers take 9 down to 1, which cannot pay the 4 for a third.
    Start(1, 9);  // one tower costs 4 on level 1
    Node& button = *Canvas().towerSpawnerButton;
    Tap(button);
    Tap(button);
    EXPECT_EQ(Energy(), 1);
    EXPECT_EQ(Game().GamePlaySinkEnergy, 8);
    ASSERT_NE(MergeTower(0), nullptr);
    ASSERT_NE(MergeTower(1), nullptr);
    EXPECT_EQ(MergeTower(1)->mergeLevel, 1) << "the spawner card's level";
    EXPECT_EQ(MergeTower(0)->towerRace, TowerRace::SingleTarget);
    // New towers drop in from five times their size.
    EXPECT_FLOAT_EQ(MergeTower(1)->GetNode().LocalScale().x, 5.0f);
    // A quarter of a second is enough for the drop-in to end at normal size.
    Advance(0.25);
    EXPECT_FLOAT_EQ(MergeTower(1)->GetNode().LocalScale().x, 1.0f);

    // Cleared so that the click counted below belongs to the refused tap alone: the button still
    // sounds when nothing is created.
    audio.played.clear();
    Tap(button);
    EXPECT_EQ(Energy(), 1);
    EXPECT_EQ(TowerCount(), 2);
    EXPECT_EQ(Notices(), std::vector<std::string>{"Not enough energy"});
    EXPECT_EQ(audio.Count("click"), 1);
}

TEST_F(DragDropTest, FullBoardCreatesNothingAndShowsTheTrash) {
    Start(6, 100);
    // Positions 0 to 8 are the open ones on a first run, so nine towers leave no room although 100
    // energy would pay for more.
    for (int i = 0; i < 9; ++i) Put(MergePos(i), 1);
    Game().CreateTower();
    EXPECT_EQ(Energy(), 100);
    EXPECT_EQ(TowerCount(), 9);
    EXPECT_TRUE(Canvas().trash->ActiveSelf());
    EXPECT_FALSE(Canvas().towerSpawnerButton->ActiveSelf());
}

TEST_F(DragDropTest, PressingTheButtonShowsTheTrashAndTheClickStillCreates) {
    Start(6, 100);
    Node& button = *Canvas().towerSpawnerButton;
    // The press hides the very button being pressed, so the click has to complete on a node that
    // is no longer active. With room on the board, the release brings the trash down again.
    GetWorld().Pointer().Press(button.WorldPosition());
    EXPECT_TRUE(Canvas().trash->ActiveSelf());
    EXPECT_FALSE(button.ActiveSelf());
    GetWorld().Pointer().Release(button.WorldPosition());
    EXPECT_FALSE(Canvas().trash->ActiveSelf());
    EXPECT_NE(MergeTower(0), nullptr);
}

TEST_F(DragDropTest, EqualTowersDroppedOnEachOtherMerge) {
    Start();
    Put(MergePos(0), 2);
    UITower& moving = Put(MergePos(1), 2);
    audio.played.clear();
    // The dropped tower moves under position 0 at once, which empties position 1 before any time
    // has passed. The survivor is the tower that was already there.
    Drag(MergePos(1), MergePos(0));
    EXPECT_TRUE(moving.IsMerging);
    EXPECT_EQ(moving.GetNode().Parent(), &MergePos(0)) << "it joins the tower it merges into";
    EXPECT_EQ(MergeTower(1), nullptr);
    EXPECT_EQ(audio.Count("merge"), 1);
    EXPECT_EQ(MergeTower(0)->mergeLevel, 2) << "the level rises when the animation ends";
    Advance(0.45);
    ASSERT_NE(MergeTower(0), nullptr);
    EXPECT_EQ(MergeTower(0)->mergeLevel, 3);
    // The base damage of 5 grows by half for each level above the first, so level 3 gives 11.25.
    EXPECT_DOUBLE_EQ(MergeTower(0)->itower->ImpactDamage(), 5 * 1.5 * 1.5);
    EXPECT_EQ(MergePos(0).Children().size(), 1u) << "the dropped tower is gone";
    EXPECT_FALSE(MergeTower(0)->IsMerging);
    EXPECT_TRUE(MergeTower(0)->GetNode().raycastTarget);
    EXPECT_EQ(MergeTower(0)->GetNode().WorldPosition(), MergePos(0).WorldPosition());
    EXPECT_FALSE(Towers().DraggingTower) << "the reference reads none once the tower is removed";
}

TEST_F(DragDropTest, MergeInAFirePositionKeepsFiringAndDoesNotAutoMerge) {
    Start();
    Game().SetAutoMerge(true);
    OpenFire({4});
    UITower& firing = Put(FirePos(4), 3);
    Put(MergePos(0), 3);
    // Bait for the auto-merge: once the firing tower rises from 3 to 4, this one is its equal.
    UITower& other = Put(MergePos(2), 4);
    Drag(MergePos(0), FirePos(4));
    EXPECT_FALSE(firing.doFire) << "no shots while merging";
    EXPECT_FLOAT_EQ(firing.GetNode().LocalScale().x, UITower::TowerFireScaleConst);
    // Well past the merge, so an auto-merge would have had time to start.
    Advance(1.0);
    ASSERT_EQ(FireTower(4), &firing);
    EXPECT_EQ(firing.mergeLevel, 4);
    EXPECT_TRUE(firing.doFire);
    EXPECT_FLOAT_EQ(firing.GetNode().LocalScale().x, UITower::TowerFireScaleConst);
    EXPECT_EQ(MergeTower(2), &other) << "a firing tower never auto-merges";
    EXPECT_EQ(other.mergeLevel, 4);
}

TEST_F(DragDropTest, DifferentTowersSwapPlaces) {
    Start();
    Game().SetAutoMerge(true);
    Towers().ChangeActiveTower(TowerRace::Poison, TowerType::Tower1);
    OpenFire({4});
    UITower& single = Put(MergePos(3), 2);
    UITower& poison = Put(FirePos(4), 2, TowerRace::Poison);
    // Equal in race and level to the poison tower but not to the single target one, so it stays
    // put until the swap brings its equal to a merge position.
    UITower& partner = Put(MergePos(7), 2, TowerRace::Poison);
    // Both towers are level 2, and the differing race alone makes this a swap instead of a merge.
    Drag(MergePos(3), FirePos(4));
    EXPECT_EQ(FireTower(4), &single) << "each place belongs to its new tower from the drop on";
    EXPECT_EQ(MergeTower(3), &poison) << "also while the one that was there walks over";
    EXPECT_TRUE(single.doFire);
    EXPECT_FALSE(poison.doFire) << "stops firing at once";
    EXPECT_FLOAT_EQ(poison.GetNode().LocalScale().x, 1.0f);
    // Long enough for the displaced tower to finish its walk, but not for the merge that follows
    // it.
    Advance(0.32);
    EXPECT_EQ(FireTower(4), &single);
    EXPECT_EQ(MergeTower(3), &poison);
    EXPECT_FLOAT_EQ(single.GetNode().LocalScale().x, UITower::TowerFireScaleConst)
        << "firing where it landed";
    // Back in a merge position it merges with its equal by itself.
    EXPECT_TRUE(poison.IsMerging);
    // The two level 2 poison towers become one of level 3 at position 3, the lower of their two
    // positions.
    Advance(1.0);
    EXPECT_EQ(MergeTower(3), &poison);
    EXPECT_EQ(poison.GetNode().WorldPosition(), MergePos(3).WorldPosition());
    EXPECT_EQ(poison.mergeLevel, 3);
    EXPECT_EQ(MergeTower(7), nullptr);
    (void)partner;
}

TEST_F(DragDropTest, SameKindOfAnotherLevelSwapsToo) {
    Start();
    UITower& a = Put(MergePos(0), 1);
    UITower& b = Put(MergePos(1), 2);
    // Equal race is not enough: levels 1 and 2 trade places and neither level changes.
    Drag(MergePos(0), MergePos(1));
    Advance(0.35);
    EXPECT_EQ(MergeTower(1), &a);
    EXPECT_EQ(MergeTower(0), &b);
    EXPECT_EQ(a.mergeLevel, 1);
    EXPECT_EQ(b.mergeLevel, 2);
}

TEST_F(DragDropTest, LockedOrHiddenPositionsTakeNoDropAndTheTowerGoesBack) {
    Start();
    // Fire position 0 is hidden on a first run too. Put ignores that, and so does the flight back,
    // since the tower returns to where it came from whatever the state of that position.
    UITower& t = Put(FirePos(0), 1);
    // Merge position 12 is locked and fire position 5 is hidden. The same tower is used for both,
    // so the first refusal must leave it fully usable for the second.
    for (Node* target : {&MergePos(12), &FirePos(5)}) {
        Drag(FirePos(0), *target);
        EXPECT_EQ(FireTower(0), &t);
        EXPECT_EQ(t.GetNode().WorldPosition(), FirePos(0).WorldPosition());
        EXPECT_TRUE(t.doFire);
        EXPECT_FLOAT_EQ(t.GetNode().LocalScale().x, UITower::TowerFireScaleConst);
        EXPECT_TRUE(t.GetNode().raycastTarget);
        EXPECT_FALSE(Towers().DraggingTower);
        EXPECT_EQ(GameCanvasUIManager::TowerIn(target), nullptr);
    }
}

TEST_F(DragDropTest, OpenFirePositionTakesTheTowerAndItFires) {
    Start();
    OpenFire({4});
    UITower& t = Put(MergePos(2), 1);
    Drag(MergePos(2), FirePos(4));
    EXPECT_EQ(FireTower(4), &t);
    EXPECT_TRUE(t.doFire);
    EXPECT_EQ(MergeTower(2), nullptr);
}

TEST_F(DragDropTest, TrashRefundsThePriceOfANewTower) {
    Start(6, 20);  // a tower costs 5 in round 2 of area 1
    UITower& t = Put(MergePos(0), 7);
    // Zeroed so that the 5 counted below can only come from the refund.
    Game().GamePlaySourceEnergy = 0;
    auto& pointer = GetWorld().Pointer();
    pointer.Press(MergePos(0).WorldPosition());
    EXPECT_TRUE(Canvas().trash->ActiveSelf()) << "shown while a tower is held";
    Vec2 to = Canvas().trash->WorldPosition();
    pointer.Move(to);
    pointer.Release(to);
    EXPECT_EQ(Energy(), 25) << "one tower's price, whatever its merge level";
    EXPECT_EQ(Game().GamePlaySourceEnergy, 5);
    // The running game already holds 25 while the stored amount still reads 20.
    EXPECT_EQ(Prefs().EnergyAmount(), 20) << "not saved at once";
    EXPECT_TRUE(t.GetNode().IsDestroyed());
    EXPECT_FALSE(Towers().DraggingTower);
    EXPECT_FALSE(Canvas().trash->ActiveSelf());
    Advance(0.1);
    EXPECT_EQ(TowerCount(), 0);
}

TEST_F(DragDropTest, HeldTowerStopsFiringAndGrowsUntilReleased) {
    Start();
    UITower& t = Put(FirePos(0), 1);
    auto& pointer = GetWorld().Pointer();
    // No move comes between press and release, so this is a tap and no drop. The held size is the
    // fire scale multiplied by the drag scale, not the drag scale alone.
    pointer.Press(FirePos(0).WorldPosition());
    EXPECT_FALSE(t.doFire);
    EXPECT_FLOAT_EQ(t.GetNode().LocalScale().x, UITower::TowerFireScaleConst * UITower::TowerDragScaleConst);
    pointer.Release(FirePos(0).WorldPosition());
    EXPECT_TRUE(t.doFire);
    EXPECT_FLOAT_EQ(t.GetNode().LocalScale().x, UITower::TowerFireScaleConst);
    EXPECT_EQ(Towers().DraggingTower.Get(), &t) << "a tap leaves the reference on the tapped tower";
}

TEST_F(DragDropTest, ReleasedOverItsOwnPositionItStaysAndAutoMerges) {
    Start();
    Game().SetAutoMerge(true);
    Put(MergePos(0), 1);
    UITower& t = Put(MergePos(4), 1);
    Advance(0.5);  // the settled towers did not look for a partner (placed without auto-merge)
    ASSERT_EQ(MergeTower(4), &t);
    // Letting go is what starts the search for a partner; the half second before it shows that two
    // equal towers at rest do not merge by themselves.
    Drag(MergePos(4), MergePos(4));
    Advance(1.0);
    EXPECT_EQ(MergeTower(4), nullptr);
    ASSERT_NE(MergeTower(0), nullptr);
    EXPECT_EQ(MergeTower(0)->mergeLevel, 2) << "the lower position keeps the merged tower";
}

TEST_F(DragDropTest, ATowerInTheMiddleOfAMergeTakesNoDrop) {
    Start();
    Put(MergePos(0), 2);
    Put(MergePos(1), 2);
    UITower& third = Put(MergePos(2), 2);
    // No time is advanced after this drag, so the tower in position 0 is still merging when the
    // third one arrives, although its level still reads 2 and would match.
    Drag(MergePos(1), MergePos(0));
    Drag(MergePos(2), MergePos(0));
    EXPECT_EQ(MergeTower(2), &third) << "went back";
    // Only the first merge takes effect: position 0 goes from 2 to 3 and the refused tower keeps
    // its level.
    Advance(0.5);
    EXPECT_EQ(MergeTower(0)->mergeLevel, 3);
    EXPECT_EQ(third.mergeLevel, 2);
}

}  // namespace
}  // namespace bv::testing
