#include <gtest/gtest.h>

#include <vector>

#include "combat/CombatFixture.h"
#include "combat/TargetChoice.h"

namespace bv {
namespace {

using testing::CombatTest;
using testing::kFrame;

class TargetChoice : public CombatTest {
  protected:
    // A list of detected enemies by ID; -1 stands for an enemy that has been removed.
    std::vector<DetectedEnemy> ListOf(const std::vector<int>& ids) {
        std::vector<DetectedEnemy> list;
        float x = 0;
        for (int id : ids) {
            Enemy* e = Target(id < 0 ? 99 : id, Vec2{x += 0.1f, 3});
            list.push_back(DetectedEnemy{e->Ref(), e->HitArea()});
            if (id < 0) e->GetNode().Destroy();
        }
        return list;
    }
    static std::vector<int> IdsOf(const std::vector<DetectedEnemy>& list) {
        std::vector<int> ids;
        for (const auto& r : list) ids.push_back(r.Get() ? r.Get()->ID() : -1);
        return ids;
    }
};

TEST_F(TargetChoice, PicksTheLowestIdAndStopsAtTheFirstRemovedEntry) {
    struct Case {
        std::vector<int> list;
        int chosen;  // -1: none
        std::vector<int> after;
    };
    const Case cases[] = {
        {{7, 3, 9}, 3, {7, 3, 9}},
        {{7, -1, 3}, 7, {7, 3}},    // the removed entry ends the pass before ID 3
        {{-1, 5}, -1, {5}},         // nothing this pass; the next one finds 5
        {{4, 0, 2}, 0, {4, 0, 2}},  // the boss first
        {{6, 6}, 6, {6, 6}},        // equal IDs: the earlier entry
        {{}, -1, {}},
    };
    for (const Case& c : cases) {
        auto list = ListOf(c.list);
        Enemy* first = list.empty() ? nullptr : list.front().Get();
        Enemy* chosen = ChooseTarget(list);
        EXPECT_EQ(chosen ? chosen->ID() : -1, c.chosen) << ::testing::PrintToString(c.list);
        EXPECT_EQ(IdsOf(list), c.after) << ::testing::PrintToString(c.list);
        if (c.list == std::vector<int>{6, 6}) {
            EXPECT_EQ(chosen, first);
        }
        game.Spawner()->DestroyAllEnemies();
        game.Advance(kFrame);
    }
}

}  // namespace
}  // namespace bv
