/*
 * Checks which board positions are open, locked or hidden, where those states come from and how
 * play changes them. Stored maps are written before Start, which loads them, fills gaps with
 * first-run values and then applies one step of the fire unlock schedule if the level allows it.
 * Later steps come from InitLevelStart, and merge positions open one by one. The states are
 * checked in the maps, in the nodes that draw them and in the store. The last cases cover the full
 * board, the trash and the choice of towers for the tutorial pointer.
 */
#include <nlohmann/json.hpp>

#include "app/StateReport.h"
#include "board/BoardFixture.h"

namespace bv::testing {
namespace {

class PositionManagerTest : public BoardTest {
  protected:
    // The result follows the order of the map, which is why the expected lists are written in
    // ascending order.
    std::vector<int> OpenFirePositions() {
        std::vector<int> open;
        for (const auto& [i, s] : Positions().firePositionDic)
            if (!s.IsLocked) open.push_back(i);
        return open;
    }
    // A stored fire map where only the listed positions are open.
    void StoreFireOpen(std::vector<int> open) {
        nlohmann::json j = nlohmann::json::object();
        // Writes entries for 0 to 11 only; if the layout has more fire positions, they get the
        // first-run state, which is locked. Visible follows open, so no position here is shown as
        // locked.
        for (int i = 0; i < 12; ++i) {
            bool isOpen = std::find(open.begin(), open.end(), i) != open.end();
            j[std::to_string(i)] = {{"IsLocked", !isOpen}, {"Visible", isOpen}};
        }
        storage.keyed.Set("FirePositionsState", j.dump());
    }
};

TEST_F(PositionManagerTest, BoardLayoutHasFifteenMergeAndTwelveFirePositionsBesideTheRoad) {
    Start();
    // These stop the test on a wrong size, because the checks below index into the lists. The fire
    // side may have more than 12 positions, but each needs its image.
    ASSERT_EQ(Canvas().mergeArea.size(), 15u);
    ASSERT_EQ(Canvas().mergeAreaImage.size(), 15u);
    ASSERT_GE(Canvas().fireArea.size(), 12u);
    ASSERT_EQ(Canvas().fireAreaImage.size(), Canvas().fireArea.size());
    ASSERT_NE(Canvas().trash, nullptr);
    ASSERT_NE(Canvas().towerSpawnerButton, nullptr);
    EXPECT_NE(Find("towerSpawnerCostText"), nullptr);
    // A position is named after its index, and its image lies exactly on it, so the lists must
    // stay in step.
    for (std::size_t i = 0; i < Canvas().fireArea.size(); ++i) {
        EXPECT_EQ(Canvas().fireArea[i]->name, std::to_string(i));
        EXPECT_EQ(Canvas().fireArea[i]->WorldPosition(), Canvas().fireAreaImage[i]->WorldPosition());
    }
    EXPECT_EQ(ResolveNode(*app, "mergeArea/14"), &MergePos(14));
    EXPECT_EQ(ResolveNode(*app, "fireArea/11"), &FirePos(11));
}

TEST_F(PositionManagerTest, FirstRunOpensNineMergePositionsAndHidesAllFirePositions) {
    Start();
    const auto& merge = Positions().mergePositionDic;
    ASSERT_EQ(merge.size(), 15u);
    // Positions 0 to 8 are open and 9 to 14 are locked but still shown.
    for (const auto& [i, s] : merge) {
        EXPECT_TRUE(s.Visible) << i;
        EXPECT_EQ(s.IsLocked, i > 8) << i;
    }
    // A default PositionState is locked and not visible.
    for (const auto& [i, s] : Positions().firePositionDic) EXPECT_EQ(s, PositionState{}) << i;
    EXPECT_TRUE(storage.keyed.HasKey("MergePositionsState"));
    EXPECT_TRUE(storage.keyed.HasKey("FirePositionsState"));
    // Shown accordingly: open positions take drops, locked ones show the lock, hidden ones nothing.
    EXPECT_TRUE(MergePos(8).dropTarget->enabled);
    // Positions 8 and 9 are the two sides of the boundary between open and locked.
    EXPECT_FALSE(MergePos(9).dropTarget->enabled);
    EXPECT_EQ(Canvas().mergeAreaImage[0]->image->sprite, "slot/merge");
    EXPECT_EQ(Canvas().mergeAreaImage[9]->image->sprite, "slot/locked");
    EXPECT_EQ(Canvas().mergeAreaImage[9]->color.a, 1.0f);
    EXPECT_EQ(Canvas().fireAreaImage[0]->color.a, 0.0f);
    EXPECT_FALSE(FirePos(0).dropTarget->enabled);
}

TEST_F(PositionManagerTest, BothHalvesShowOpenLockedAndHiddenPositionsAlike) {
    // Position 0 open, 1 locked but shown, 2 hidden, on either half.
    const char* states = R"({"0":{"IsLocked":false,"Visible":true},"1":{"IsLocked":true,"Visible":true},
        "2":{"IsLocked":true,"Visible":false}})";
    // Both halves get the same text, so the only difference allowed between them is the sprite of
    // an open position.
    storage.keyed.Set("MergePositionsState", states);
    storage.keyed.Set("FirePositionsState", states);
    Start();
    for (bool fire : {false, true}) {
        SCOPED_TRACE(fire ? "fire" : "merge");
        const auto& positions = fire ? Canvas().fireArea : Canvas().mergeArea;
        const auto& images = fire ? Canvas().fireAreaImage : Canvas().mergeAreaImage;
        EXPECT_EQ(images[0]->image->sprite, fire ? "slot/fire" : "slot/merge");
        EXPECT_EQ(images[0]->color.a, 1.0f);
        EXPECT_TRUE(positions[0]->dropTarget->enabled);
        EXPECT_EQ(images[1]->image->sprite, "slot/locked");
        EXPECT_EQ(images[1]->color.a, 1.0f);
        EXPECT_FALSE(positions[1]->dropTarget->enabled);
        EXPECT_EQ(images[2]->color.a, 0.0f);
        EXPECT_FALSE(positions[2]->dropTarget->enabled);
    }
}

TEST_F(PositionManagerTest, StoredStatesAreUsedAsStoredEvenOnAFirstRun) {
    StoreFireOpen({0, 5});
    // Turns the first-run values around: 0 would be open and 1 would be visible. The stored
    // entries must win over both.
    storage.keyed.Set("MergePositionsState",
                      R"({"0":{"IsLocked":true,"Visible":true},"1":{"IsLocked":false,"Visible":false}})");
    storage.prefs.SetInt("VCode", 1);
    Start();
    EXPECT_EQ(OpenFirePositions(), (std::vector<int>{0, 5}));
    EXPECT_TRUE(Positions().mergePositionDic.at(0).IsLocked);
    // Position 1 is unlocked yet hidden, and still takes no drop: a position needs both flags to
    // be usable.
    EXPECT_FALSE(Positions().mergePositionDic.at(1).Visible);
    EXPECT_FALSE(MergePos(1).dropTarget->enabled) << "hidden";
    EXPECT_EQ(Canvas().mergeAreaImage[1]->color.a, 0.0f);
}

TEST_F(PositionManagerTest, EntriesTheLayoutLacksAreDroppedAndMissingOnesGetTheFirstRunState) {
    // Keys 20 and -1 lie outside 0 to 14, and 1 to 14 have no entry, so a single map tests both
    // repairs.
    storage.keyed.Set(
        "MergePositionsState",
        R"({"0":{"IsLocked":true,"Visible":true},"20":{"IsLocked":false,"Visible":true},"-1":{}})");
    storage.keyed.Set("FirePositionsState",
                      R"({"3":{"IsLocked":false,"Visible":true},"40":{"IsLocked":false}})");
    Start();
    const auto& merge = Positions().mergePositionDic;
    ASSERT_EQ(merge.size(), 15u);
    EXPECT_TRUE(merge.at(0).IsLocked) << "the stored entry stays";
    EXPECT_FALSE(merge.at(1).IsLocked);
    // A missing entry gets the state for its own index and not one shared default: 1 comes back
    // open, 12 locked and visible.
    EXPECT_TRUE(merge.at(12).IsLocked && merge.at(12).Visible);
    EXPECT_EQ(Positions().firePositionDic.size(), Canvas().fireArea.size());
    EXPECT_EQ(OpenFirePositions(), (std::vector<int>{3}));
    EXPECT_TRUE(log.Contains("MergePositionsState has an entry for position 20"));
    EXPECT_TRUE(log.Contains("FirePositionsState has no entry for position 0"));
    // Read from the store and not from memory, to show that the repaired map was written back with
    // its 15 entries.
    auto saved = nlohmann::json::parse(*storage.keyed.Get("MergePositionsState"));
    EXPECT_FALSE(saved.contains("20"));
    EXPECT_EQ(saved.size(), 15u);
}

TEST_F(PositionManagerTest, UnreadableStoredMapsFallBackToTheDefaults) {
    // The merge map is not valid JSON at all; the fire map parses but has a key that is no number.
    // Each falls back as a whole, so the unlocked state under x opens nothing.
    storage.keyed.Set("MergePositionsState", "{broken");
    storage.keyed.Set("FirePositionsState", R"({"x":{"IsLocked":false}})");
    Start();
    EXPECT_EQ(Positions().mergePositionDic.size(), 15u);
    EXPECT_FALSE(Positions().mergePositionDic.at(8).IsLocked);
    EXPECT_TRUE(OpenFirePositions().empty());
    EXPECT_TRUE(log.Contains("LoadPositionsState Exception: MergePositionsState"));
}

TEST_F(PositionManagerTest, FireUnlockScheduleAppliesOneStepPerLevelStart) {
    StoreFireOpen({0});
    // Level 40 is high enough that no step is held back, which leaves the number of level starts
    // as the only limit. Step one opens position 4.
    Start(40);  // the scene's first activation already took the first step
    EXPECT_EQ(OpenFirePositions(), (std::vector<int>{0, 4}));
    // One row for each further level start. The first opens 6 and 10 together, then 3, 11, 8, 2,
    // 1, 9 and 7 follow singly; the last row repeats because the schedule has run out.
    std::vector<std::vector<int>> expected{
        {0, 4, 6, 10},
        {0, 3, 4, 6, 10},
        {0, 3, 4, 6, 10, 11},
        {0, 3, 4, 6, 8, 10, 11},
        {0, 2, 3, 4, 6, 8, 10, 11},
        {0, 1, 2, 3, 4, 6, 8, 10, 11},
        {0, 1, 2, 3, 4, 6, 8, 9, 10, 11},
        {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11},
        {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11},
    };
    for (const auto& want : expected) {
        Positions().InitLevelStart();
        EXPECT_EQ(OpenFirePositions(), want);
    }
    EXPECT_TRUE(Positions().firePositionDic.at(5).IsLocked) << "nothing opens position 5";
    EXPECT_TRUE(FirePos(7).dropTarget->enabled);
    EXPECT_EQ(Canvas().fireAreaImage[7]->image->sprite, "slot/fire");
}

TEST_F(PositionManagerTest, ScheduleStopsAtTheFirstStepAboveTheLevel) {
    // Level 4 is enough for the first step and one short of the second.
    StoreFireOpen({});
    Start(4);
    EXPECT_EQ(OpenFirePositions(), (std::vector<int>{4}));
    Positions().InitLevelStart();
    // The schedule had another level start to use, but the level still holds the step back.
    EXPECT_EQ(OpenFirePositions(), (std::vector<int>{4})) << "6 and 10 wait for level 5";
}

TEST_F(PositionManagerTest, AStepWithOneLockedPositionOpensAllOfIt) {
    // The step for position 4 has nothing left to open, so the next one is taken at once. It
    // covers 6 and 10, and one locked position is enough to make it apply; 6 simply stays open.
    StoreFireOpen({4, 6});
    Start(5);
    EXPECT_EQ(OpenFirePositions(), (std::vector<int>{4, 6, 10}));
    EXPECT_TRUE(Positions().firePositionDic.at(6).Visible);
}

TEST_F(PositionManagerTest, MergePositionsUnlockInIndexOrderAndSaveEachTime) {
    Start();
    Positions().UnlockNextMergePosition();
    EXPECT_FALSE(Positions().mergePositionDic.at(9).IsLocked);
    EXPECT_TRUE(Positions().mergePositionDic.at(10).IsLocked);
    EXPECT_TRUE(MergePos(9).dropTarget->enabled);
    // Parsed from the store right after the call, without any separate save.
    auto saved = nlohmann::json::parse(*storage.keyed.Get("MergePositionsState"));
    EXPECT_FALSE(saved["9"]["IsLocked"].get<bool>());
    // Only 10 to 14 are still locked, so five of these ten calls find nothing to open and must do
    // no harm.
    for (int i = 0; i < 10; ++i) Positions().UnlockNextMergePosition();
    for (const auto& [i, s] : Positions().mergePositionDic) EXPECT_FALSE(s.IsLocked) << i;
}

TEST_F(PositionManagerTest, BoardIsFullWhenEveryOpenPositionHoldsATower) {
    Start();
    // Fills 0 to 7 of the nine open positions, leaving 8 as the last free one.
    for (int i = 0; i < 8; ++i) Put(MergePos(i), 1);
    EXPECT_FALSE(Positions().IsMergePositionsFull());
    EXPECT_TRUE(Positions().IsMergePositionAvailable(8));
    // Position 9 is just as empty as 8 but locked, so it is not available.
    EXPECT_FALSE(Positions().IsMergePositionAvailable(9));
    Put(MergePos(8), 1);
    EXPECT_TRUE(Positions().IsMergePositionsFull()) << "empty locked positions do not count";
}

TEST_F(PositionManagerTest, TrashSwitchIsLeftAloneDuringTheFirstFourLevels) {
    // At level 3 the call changes neither node; the next test makes the same call at level 5,
    // where it does.
    Start(3);
    Node* trash = Canvas().trash;
    Node* button = Canvas().towerSpawnerButton;
    Game().SetTrashActive(true);
    EXPECT_FALSE(trash->ActiveSelf());
    EXPECT_TRUE(button->ActiveSelf());
}

TEST_F(PositionManagerTest, TrashShowsWhileHeldOrWhileTheBoardIsFull) {
    // Trash and button swap: in each state checked here exactly one of them is active.
    Start(5);
    Node* trash = Canvas().trash;
    Node* button = Canvas().towerSpawnerButton;
    Game().SetTrashActive(true);
    EXPECT_TRUE(trash->ActiveSelf());
    EXPECT_FALSE(button->ActiveSelf());
    Game().SetTrashActive(false);
    EXPECT_FALSE(trash->ActiveSelf());
    EXPECT_TRUE(button->ActiveSelf());
    // With all nine open positions taken, passing false no longer hides the trash. It says that no
    // tower is held, and the full board is then reason enough to keep the trash shown.
    for (int i = 0; i < 9; ++i) Put(MergePos(i), 1);
    Game().SetTrashActive(false);
    EXPECT_TRUE(trash->ActiveSelf());
    EXPECT_FALSE(button->ActiveSelf());
}

TEST_F(PositionManagerTest, TwoTowersForTheTutorialPointer) {
    Start();
    int level = 0;
    UITower *from = nullptr, *to = nullptr;
    // With no towers the call reports false and leaves level at its old value.
    EXPECT_FALSE(Positions().GetTwoTowers(level, from, to, false));
    EXPECT_EQ(level, 0);

    UITower& three = Put(MergePos(5), 3);
    // With false as the last argument a single tower is enough: it becomes from, and to stays
    // null.
    EXPECT_TRUE(Positions().GetTwoTowers(level, from, to, false));
    EXPECT_EQ(level, 3);
    EXPECT_EQ(from, &three);
    EXPECT_EQ(to, nullptr);

    UITower& twoA = Put(MergePos(6), 2);
    UITower& twoB = Put(FirePos(0), 2);
    // Cleared because the call can leave a pointer untouched, and an old value would look like a
    // result.
    from = to = nullptr;
    // The level 3 tower is passed over for the pair of level 2, whose towers may stand on
    // different halves: one merges in position 6, the other fires from position 0.
    EXPECT_TRUE(Positions().GetTwoTowers(level, from, to, true)) << "one level-3 tower is not a pair";
    EXPECT_EQ(level, 2);
    EXPECT_EQ(from, &twoA);
    EXPECT_EQ(to, &twoB);

    // The pointers are not cleared this time and enter holding twoA and twoB. Only from is
    // replaced, so a caller that does not clear to can end up with towers of different levels,
    // here 4 and 2.
    UITower& four = Put(FirePos(3), 4);
    EXPECT_TRUE(Positions().GetTwoTowers(level, from, to, true));
    EXPECT_EQ(level, 4);
    EXPECT_EQ(from, &four);
    EXPECT_EQ(to, &twoB) << "left unchanged";
}

TEST_F(PositionManagerTest, HeldTowerCountsFirstForTheTutorialPointer) {
    Start();
    Put(MergePos(0), 1);
    UITower& held = Put(MergePos(1), 1);
    auto& pointer = GetWorld().Pointer();
    pointer.Press(MergePos(1).WorldPosition());
    // Moves far enough to be a drag and keeps the pointer down during the query.
    pointer.Move(MergePos(1).WorldPosition() + Vec2{0.5f, 0});
    int level = 0;
    UITower *from = nullptr, *to = nullptr;
    ASSERT_TRUE(Positions().GetTwoTowers(level, from, to, true));
    // Position 0 has the lower index and an equal tower, yet the held tower from position 1 is
    // chosen as from.
    EXPECT_EQ(from, &held);
    pointer.Release(MergePos(1).WorldPosition());
}

}  // namespace
}  // namespace bv::testing
