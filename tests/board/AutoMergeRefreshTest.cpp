/*
 * Runs the real board through two timed processes: the automatic merging of equal towers, and the
 * refresh that brings standing towers up to the spawner level and the active kinds. Merge steps
 * take turns through the shared isMerging flag: one step holds it while its pair merges, and the
 * others wait until it is let go. A refresh counts its pending towers in refreshCounter and
 * changes them after a delay. Both spread over frames, so the tests start something, move time on
 * with Advance and then look at the positions.
 */
#include "board/BoardFixture.h"

namespace bv::testing {
namespace {

class AutoMergeTest : public BoardTest {};

TEST_F(AutoMergeTest, NewTowerMergesIntoTheEqualTowerAtTheLowerPosition) {
    Start();
    Game().SetAutoMerge(true);
    UITower& kept = Put(MergePos(3), 2);
    // Fills every place below 7 so that the new tower must land there. For example, i = 1 gives
    // level 3 and i = 2 gives level 1, so the tower in position 3 stays the only one of level 2
    // and the only possible partner.
    for (int i : {0, 1, 2, 4, 5, 6}) Put(MergePos(i), 1 + 2 * (i % 2));  // levels 1 and 3 around them
    Cards().State(CardName::TowerSpawner).upgradeLevel = 2;
    Game().CreateTower();  // lands in position 7 at the spawner level 2
    UITower* created = MergeTower(7);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->mergeLevel, 2);
    Advance(0.25);  // appear animation, then the auto-merge step
    Advance(0.5);   // merge animation
    EXPECT_EQ(MergeTower(3), &kept);
    EXPECT_EQ(kept.mergeLevel, 3);
    EXPECT_EQ(MergeTower(7), nullptr);
}

TEST_F(AutoMergeTest, OffWhileTheBoosterIsOff) {
    Start();
    Put(MergePos(0), 1);
    Game().CreateTower();
    // Longer than the 0.75 s in which the test above sees a whole merge, so a merge started by
    // mistake would show.
    Advance(1.0);
    EXPECT_NE(MergeTower(1), nullptr);
    EXPECT_EQ(MergeTower(0)->mergeLevel, 1);
}

TEST_F(AutoMergeTest, EqualTowersCascadeOneMergeAtATime) {
    Start();
    Game().SetAutoMerge(true);
    Put(MergePos(0), 3);
    Put(MergePos(1), 2);
    Put(MergePos(2), 1);
    Game().CreateTower();  // a level-1 tower in position 3
    // The steps are serialised: never two merges under way at the same moment.
    int mostAtOnce = 0;
    // Three seconds in single frames, because one long step would hide how many towers are merging
    // in between. The chain is 1 + 1 = 2 in position 2, then 3 in position 1, then 4 in position
    // 0.
    for (int f = 0; f < 180; ++f) {
        Advance(1.0 / 60);
        int merging = 0;
        for (Node* p : Canvas().mergeArea)
            for (auto& c : p->Children())
                if (auto* t = c->GetComponent<UITower>(); t && t->IsMerging && !c->IsDestroyed()) ++merging;
        mostAtOnce = std::max(mostAtOnce, merging);
    }
    // Both towers of a pair carry IsMerging, so one merge counts 2 and two overlapping merges
    // would count 4. A count of 0 would mean that no merge was seen at all.
    EXPECT_EQ(mostAtOnce, 2) << "one pair at a time";
    ASSERT_NE(MergeTower(0), nullptr);
    EXPECT_EQ(MergeTower(0)->mergeLevel, 4);
    for (int i = 1; i < 9; ++i) EXPECT_EQ(MergeTower(i), nullptr) << i;
    EXPECT_FALSE(Towers().isMerging);
}

TEST_F(AutoMergeTest, WaitingStepsTakeTurnsThroughTheSharedFlag) {
    Start();
    Game().SetAutoMerge(true);
    UITower& a = Put(MergePos(0), 1);
    UITower& b = Put(MergePos(1), 1);
    UITower& c = Put(MergePos(2), 5);
    UITower& d = Put(MergePos(3), 5);
    Towers().AutoMerger(a, false);
    EXPECT_TRUE(Towers().isMerging) << "the first step scans at once";
    EXPECT_TRUE(a.IsMerging && b.IsMerging);
    Towers().AutoMerger(c, false);
    EXPECT_FALSE(c.IsMerging) << "the second waits for the flag";
    Advance(0.5);
    EXPECT_EQ(a.mergeLevel, 2);
    EXPECT_TRUE(c.IsMerging) << "its turn came once the first step let go of the flag";
    // Taken while d still exists: the merge destroys that tower, and from then on only the ref may
    // be asked about it, not d.
    TowerRef gone = d.Ref();
    Advance(1.0);
    EXPECT_EQ(c.mergeLevel, 6);
    EXPECT_FALSE(gone);
    EXPECT_EQ(MergeTower(3), nullptr);
}

TEST_F(AutoMergeTest, ARemovedTowerEndsItsWaitingStep) {
    Start();
    Game().SetAutoMerge(true);
    Put(MergePos(0), 1);
    UITower& b = Put(MergePos(1), 1);
    UITower& c = Put(MergePos(5), 1);
    // Setting the flag by hand keeps the step of c waiting while its tower is destroyed. The
    // towers in positions 0 and 1 have the same level as c, so a step that carried on regardless
    // would find partners.
    Towers().isMerging = true;  // another step is under way
    Towers().AutoMerger(c, false);
    c.GetNode().Destroy();
    Advance(0.3);
    Towers().isMerging = false;
    Advance(1.0);
    EXPECT_EQ(b.mergeLevel, 1) << "nothing merged for the removed tower";
    EXPECT_FALSE(Towers().isMerging);
}

class RefreshTest : public BoardTest {};

TEST_F(RefreshTest, TowersBelowTheSpawnerLevelAreRaisedToIt) {
    Start();
    UITower& one = Put(MergePos(0), 1);
    UITower& two = Put(FirePos(2), 2);
    UITower& three = Put(MergePos(4), 3);
    UITower& five = Put(MergePos(5), 5);
    Cards().State(CardName::TowerSpawner).upgradeLevel = 3;
    Towers().ReplaceTowersWithActiveOnesAndUpgradeMergeLevel();
    // Only levels 1 and 2 are below the spawner level 3; the towers at 3 and 5 are not counted.
    EXPECT_EQ(Towers().refreshCounter, 2);
    Advance(1.4);
    EXPECT_EQ(one.mergeLevel, 1) << "not before 1.5 s";
    Advance(0.2);
    EXPECT_EQ(one.mergeLevel, 3);
    EXPECT_EQ(two.mergeLevel, 3);
    // The same object is still in its place, so raising a level does not swap the tower for a new
    // one.
    EXPECT_EQ(FireTower(2), &two);
    EXPECT_TRUE(two.doFire);
    EXPECT_EQ(three.mergeLevel, 3);
    EXPECT_EQ(five.mergeLevel, 5);
    EXPECT_EQ(Towers().refreshCounter, 0);
}

TEST_F(RefreshTest, ReplacedRaceTakesOverItsTowersAtTheSameLevel) {
    Start();
    // Poison needs an active kind before the towers are put down, because Put asks for the active
    // tower of the race.
    Towers().ChangeActiveTower(TowerRace::Poison, TowerType::Tower2);
    Towers().InitReplaceRaceMap();
    Put(MergePos(1), 4, TowerRace::Poison);
    Put(FirePos(0), 2, TowerRace::Poison);
    UITower& single = Put(MergePos(2), 2);
    Towers().ChangeActiveTower(TowerRace::Poison, TowerRace::Freeze, TowerType::Tower3);
    Towers().ReplaceTowersWithActiveOnesAndUpgradeMergeLevel();
    EXPECT_EQ(Towers().refreshCounter, 2);
    // The race map is already back to its plain state at 0.55 s, well ahead of the tower checks at
    // 1.55 s.
    Advance(0.55);
    EXPECT_EQ(*Towers().ReplaceRaceMap.get(TowerRace::Freeze), TowerRace::Freeze)
        << "reset once every wait is over";
    EXPECT_FALSE(Towers().ReplaceRaceMap.contains(TowerRace::Poison));
    Advance(1.0);
    ASSERT_NE(MergeTower(1), nullptr);
    EXPECT_EQ(MergeTower(1)->towerRace, TowerRace::Freeze);
    EXPECT_EQ(MergeTower(1)->itower->towerType(), TowerType::Tower3);
    EXPECT_EQ(MergeTower(1)->mergeLevel, 4);
    ASSERT_NE(FireTower(0), nullptr);
    EXPECT_EQ(FireTower(0)->towerRace, TowerRace::Freeze);
    EXPECT_TRUE(FireTower(0)->doFire);
    EXPECT_EQ(MergeTower(2), &single) << "an active race stays";
    Advance(0.3);
    EXPECT_EQ(MergePos(1).Children().size(), 1u) << "the old tower and the effect are gone";
}

TEST_F(RefreshTest, ATierChangeReplacesTheRacesTowers) {
    Start();
    Put(MergePos(0), 2);
    Towers().ChangeActiveTower(TowerRace::SingleTarget, TowerType::Tower3);
    Towers().ReplaceTowersWithActiveOnesAndUpgradeMergeLevel();
    Advance(1.6);
    // The tower is looked up again, since a reference kept from Put would point to the replaced
    // one.
    ASSERT_NE(MergeTower(0), nullptr);
    EXPECT_EQ(MergeTower(0)->itower->towerType(), TowerType::Tower3);
    EXPECT_EQ(MergeTower(0)->mergeLevel, 2);
}

TEST_F(RefreshTest, ResumingPlayRefreshesTheBoard) {
    Start();
    UITower& t = Put(MergePos(0), 1);
    Cards().State(CardName::TowerSpawner).upgradeLevel = 2;
    Game().IsPlayPaused = true;
    // No refresh is called directly here: resuming has to start it.
    Game().ResumePlay(nullptr);
    EXPECT_FALSE(Game().IsPlayPaused);
    Advance(1.6);
    EXPECT_EQ(t.mergeLevel, 2);
}

}  // namespace
}  // namespace bv::testing
