#pragma once

// The real game scene on in-memory stores, with the level loop stopped, and helpers that act on the
// board the way a finger does: through the pointer at the centre of positions.

#include <gtest/gtest.h>

#include <string>

#include "board/GameCanvasUIManager.h"
#include "board/PositionManager.h"
#include "board/TowerGeneral.h"
#include "board/TowerManager.h"
#include "board/UITower.h"
#include "cards/CardManager.h"
#include "platform/Node.h"
#include "platform/World.h"
#include "support/GameFixture.h"

namespace bv::testing {

class BoardTest : public ::testing::Test, public GameFixture {
  protected:
    // Boots at a level with some energy and a quiet road: no waves, no level start running.
    void Start(int level = 1, int energy = 100) {
        SetLevel(level);
        storage.prefs.SetInt("Eng", energy);
        ASSERT_TRUE(Boot()) << bootError;
        QuietRoad();
    }

    TowerManager& Towers() { return *Get<TowerManager>(); }
    PositionManager& Positions() { return *Get<PositionManager>(); }
    GameCanvasUIManager& Canvas() { return *Get<GameCanvasUIManager>(); }
    CardManager& Cards() { return *Get<CardManager>(); }
    Node& MergePos(int i) { return *Canvas().mergeArea.at(static_cast<std::size_t>(i)); }
    Node& FirePos(int i) { return *Canvas().fireArea.at(static_cast<std::size_t>(i)); }
    UITower* MergeTower(int i) { return GameCanvasUIManager::TowerIn(&MergePos(i)); }
    UITower* FireTower(int i) { return GameCanvasUIManager::TowerIn(&FirePos(i)); }

    // A tower of the race's active kind put straight into a position, settled (no animation).
    UITower& Put(Node& position, int level, TowerRace race = TowerRace::SingleTarget) {
        bool fire = Canvas().IsFirePosition(&position);
        UITower* t =
            Towers().TowerInstantiator(position, level, Towers().GetActiveTower(race), fire, false, false);
        EXPECT_NE(t, nullptr);
        return *t;
    }
    void OpenFire(std::vector<int> indexes) {
        Positions().ChangeFireState(indexes, PositionState{false, true});
    }

    // press, move in steps past the drag threshold, release over the target
    void Drag(Node& from, Node& to) {
        auto& pointer = GetWorld().Pointer();
        Vec2 a = from.WorldPosition(), b = to.WorldPosition();
        pointer.Press(a);
        for (int i = 1; i <= 8; ++i) pointer.Move(a + (b - a) * (static_cast<float>(i) / 8));
        if (Distance(a, b) <= PointerInput::kDragThreshold) pointer.Move(a + Vec2{0.3f, 0});
        pointer.Release(b);
    }
    void Tap(Node& n) {
        GetWorld().Pointer().Press(n.WorldPosition());
        GetWorld().Pointer().Release(n.WorldPosition());
    }
    int Energy() { return Game().EnergyAmount(); }
};

}  // namespace bv::testing
