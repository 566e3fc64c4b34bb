#pragma once

// A running game at a level whose enemies resist nothing, with the waves stopped, so a test can put
// its own towers and enemies on the board.

#include <gtest/gtest.h>

#include <string>

#include "board/GameCanvasUIManager.h"
#include "board/TowerManager.h"
#include "board/UITower.h"
#include "combat/TowerKind.h"
#include "enemies/Enemy.h"
#include "platform/Node.h"
#include "support/GameFixture.h"

namespace bv::testing {

inline constexpr double kFrame = 1.0 / 60;

class CombatTest : public ::testing::Test {
  protected:
    // Level 3: Purple enemies, which resist no race.
    static constexpr int kPlainLevel = 3;

    void SetUp() override {
        game.SetLevel(kPlainLevel);
        ASSERT_TRUE(game.Boot()) << game.bootError;
        game.QuietRoad();
        towers = game.Get<TowerManager>();
        canvas = game.Get<GameCanvasUIManager>();
        ASSERT_NE(towers, nullptr);
        ASSERT_NE(canvas, nullptr);
    }

    // A tower of the kind (made the race's active tier first, so its arrays are the kind's) in a
    // fire position (it shoots) or a merge position (it does not).
    UITower* PlaceTower(TowerRace race, TowerType type, int mergeLevel, bool fire, int index) {
        towers->ChangeActiveTower(race, type);
        const TowerTemplate* kind = towers->templates.Find(race, type);
        EXPECT_NE(kind, nullptr);
        Node* position = (fire ? canvas->fireArea : canvas->mergeArea)[static_cast<std::size_t>(index)];
        return towers->TowerInstantiator(*position, mergeLevel, kind, fire, false, false);
    }
    static TowerKind& KindOf(UITower* tower) { return *tower->GetNode().GetComponent<TowerKind>(); }

    // A still enemy with plenty of health that the towers may target.
    Enemy* Target(int id, Vec2 at, const std::string& kind = "Purple", double health = 1e6) {
        Enemy* enemy = game.MakeEnemy(kind, health, id, at);
        enemy->SetIsDetectable(true);
        return enemy;
    }

    GameFixture game;
    TowerManager* towers = nullptr;
    GameCanvasUIManager* canvas = nullptr;
};

}  // namespace bv::testing
