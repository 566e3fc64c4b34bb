// Nothing lost on the board: a swap, a refresh and a creation that cannot make its tower.
#include <gtest/gtest.h>

#include "board/BoardFixture.h"

namespace bv::testing {
namespace {

class BoardFaultsTest : public BoardTest {
  protected:
    // Counts the towers in both areas by walking the children, so two towers sharing one place
    // count as two. Destroyed nodes can still be listed among the children and are skipped; each
    // remaining tower adds 1 because the condition is a bool.
    int TowersOnBoard() {
        int n = 0;
        for (int i = 0; i < static_cast<int>(Canvas().mergeArea.size()); ++i)
            for (auto& c : MergePos(i).Children()) n += !c->IsDestroyed() && c->GetComponent<UITower>();
        for (int i = 0; i < static_cast<int>(Canvas().fireArea.size()); ++i)
            for (auto& c : FirePos(i).Children()) n += !c->IsDestroyed() && c->GetComponent<UITower>();
        return n;
    }
};

// While the swapped tower walks back, its new place is already taken: each way of putting a second
// tower there during the walk keeps both towers.
TEST_F(BoardFaultsTest, APlaceASwappedTowerWalksToIsAlreadyItsOwn) {
    enum class Then { Create, DropIntoStart, DropOntoTarget };
    for (Then then : {Then::Create, Then::DropIntoStart, Then::DropOntoTarget}) {
        storage.keyed.Set("TowerMergePositions", "{}");  // the last case's saved board
        Start(10, 100);
        UITower& one = Put(MergePos(0), 1);
        UITower& two = Put(MergePos(1), 2);
        // The three levels 1, 2 and 4 all differ, so no drop can end in a merge and any drop in
        // the count means a lost tower.
        UITower& third = Put(MergePos(5), 4);
        Advance(0.1);
        Drag(MergePos(0), MergePos(1));  // different levels: they swap
        Advance(0.1);
        EXPECT_EQ(MergeTower(0), &two) << "the walking tower already belongs to the start";
        switch (then) {
            case Then::Create:
                Tap(*Canvas().towerSpawnerButton);
                break;
            case Then::DropIntoStart:
                Drag(MergePos(5), MergePos(0));
                break;
            case Then::DropOntoTarget:
                Drag(MergePos(5), MergePos(1));
                break;
        }
        Advance(1.0);
        EXPECT_FALSE(one.GetNode().IsDestroyed());
        EXPECT_FALSE(two.GetNode().IsDestroyed());
        EXPECT_FALSE(third.GetNode().IsDestroyed());
        // Three towers were put down, and only the Create case adds a fourth.
        EXPECT_EQ(TowersOnBoard(), then == Then::Create ? 4 : 3) << static_cast<int>(then);
        for (int i = 0; i < static_cast<int>(Canvas().mergeArea.size()); ++i) {
            int here = 0;
            for (auto& c : MergePos(i).Children()) here += !c->IsDestroyed() && c->GetComponent<UITower>();
            EXPECT_LE(here, 1) << "position " << i << " holds one tower";
        }
        Game().SaveProcess();
        // Boots again from what was just saved, so the count below goes by the restored board and
        // not by the references taken earlier.
        ASSERT_TRUE(Boot()) << bootError;
        EXPECT_EQ(TowersOnBoard(), then == Then::Create ? 4 : 3) << "and all of them come back";
    }
}

TEST_F(BoardFaultsTest, ATowerMovedDuringTheRefreshIsStillRaised) {
    Start();
    UITower& t = Put(MergePos(0), 1);
    Cards().State(CardName::TowerSpawner).upgradeLevel = 3;
    Towers().ReplaceTowersWithActiveOnesAndUpgradeMergeLevel();
    Advance(0.8);
    // Moves the tower 0.8 s into the 1.5 s wait. The raise must follow the tower and not the
    // position it started from, and it is due before the 1.8 s reached below.
    Drag(MergePos(0), MergePos(3));
    Advance(1.0);
    EXPECT_EQ(MergeTower(3), &t);
    EXPECT_EQ(t.mergeLevel, 3);
}

TEST_F(BoardFaultsTest, ACreationThatMakesNoTowerCostsNothing) {
    Start(1, 16);
    // Switches off every kind of every race and then sets up the templates from that state, so the
    // tap on the spawner has nothing to create. The energy must stay at 16 and position 0 empty.
    for (auto& [race, tiers] : Towers().AllTowersState)
        for (auto& [type, state] : tiers) state.IsActive = false;
    Towers().InitTowerTemplates();
    Tap(*Canvas().towerSpawnerButton);
    EXPECT_EQ(Energy(), 16);
    EXPECT_EQ(MergeTower(0), nullptr);
    EXPECT_TRUE(log.Contains("no race is active"));
}

}  // namespace
}  // namespace bv::testing
