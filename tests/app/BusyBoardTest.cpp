// The frame benchmarks' full board: the road kept full without the level ever ending, the census
// counting what the board really holds, and the claims failing a scene that falls short.
#include <gtest/gtest.h>

#include <string>

#include "app/BusyBoard.h"
#include "app/SceneCensus.h"
#include "combat/ITower.h"
#include "combat/Projectile.h"
#include "support/GameFixture.h"

namespace bv {
namespace {

class BusyBoardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const auto& [key, value] : BusyBoard::Prefs()) game.storage.prefs.SetInt(key, value);
        for (const auto& [key, json] : BusyBoard::Records()) game.storage.keyed.Set(key, json);
        ASSERT_TRUE(game.Boot()) << game.bootError;
    }
    SceneContext& Scene() { return *game.app->Scene(); }

    testing::GameFixture game;
};

TEST_F(BusyBoardTest, TheRoadStaysFullAndTheLevelNeverEnds) {
    game.Advance(6);
    BusyRoad& road = Scene().scene.CreateChild("BusyRoad").AddComponent<BusyRoad>(Scene());
    SceneCounter counter(ShotCount::AttackTriggers);
    Busyness busy;
    // A lost level would clear the road (and level 45, the first of its round, is not left by a
    // loss): the enemies counted every second show it.
    for (int second = 0; second < 90; ++second) {
        game.Advance(1);
        if (second >= 40) busy.Add(counter.Count(Scene()));
    }
    EXPECT_EQ(game.Game().CurrentLevelNumber(), BusyBoard::kLevel);
    EXPECT_GT(road.TakenOff(), 0) << "enemies walked to the end of the road";
    EXPECT_EQ(busy.Shortfall(), "");
}

TEST_F(BusyBoardTest, TheCensusCountsOnlyOpenPositionsAndEachShotOnce) {
    game.QuietRoad();
    SceneCounter projectiles(ShotCount::NewProjectiles), attacks(ShotCount::AttackTriggers);
    SceneCount c = projectiles.Count(Scene());
    attacks.Count(Scene());
    EXPECT_EQ(c.firingTowers, 12);
    EXPECT_EQ(c.mergeTowers, 15);

    Scene().positions.ChangeFireState({3}, PositionState{true, true});
    Scene().positions.ChangeMergeState(14, PositionState{true, true});
    c = projectiles.Count(Scene());
    EXPECT_EQ(c.firingTowers, 11);
    EXPECT_EQ(c.mergeTowers, 14);

    // A shot in flight over several frames is one shot. (The game fires in its frames, so a shot is
    // always newer than the count before it.)
    game.Advance(1.0 / 60);
    Enemy* target =
        game.MakeEnemy("Purple", 1e9, 1, Scene().canvas.fireArea[0]->WorldPosition() + Vec2{1.5f, 0});
    UITower* tower = GameCanvasUIManager::TowerIn(Scene().canvas.fireArea[1]);
    ASSERT_TRUE(target && tower);
    ITower* kind = tower->GetNode().GetComponent<ITower>();
    ASSERT_TRUE(kind);
    Projectile::Launch(game.app->Layouts(), game.GetWorld(), "Projectile_SingleTarget", {0, 0}, *target,
                       *kind);
    game.Advance(1.0 / 60);
    c = projectiles.Count(Scene());
    EXPECT_EQ(c.projectiles, 1);
    EXPECT_EQ(c.shots, 1);
    game.Advance(1.0 / 60);
    c = projectiles.Count(Scene());
    EXPECT_EQ(c.projectiles, 1);
    EXPECT_EQ(c.shots, 0);

    // Attacks are taken from the animator, so the next count finds them gone.
    for (int i = 0; i < 3; ++i) tower->GetNode().animator->SetTrigger("Attack");
    EXPECT_EQ(attacks.Count(Scene()).shots, 3);
    EXPECT_EQ(attacks.Count(Scene()).shots, 0);
}

TEST(Busyness, AnyCountShortOfAFullBoardFailsTheMeasurement) {
    SceneCount full;
    full.liveEnemies = 60;
    full.firingTowers = 12;
    full.mergeTowers = 15;
    full.projectiles = 1;
    full.traps = 1;
    full.shots = 1;
    full.level = 45;
    {
        Busyness busy;
        busy.Add(full);
        busy.Add(full);
        EXPECT_EQ(busy.Shortfall(), "");
    }
    EXPECT_NE(Busyness().Shortfall(), "") << "nothing counted proves nothing";
    struct Case {
        const char* what;
        void (*spoil)(SceneCount&);
        const char* named;
    };
    const Case cases[] = {
        {"49 enemies", [](SceneCount& c) { c.liveEnemies = 49; }, "49 enemies"},
        {"11 towers firing", [](SceneCount& c) { c.firingTowers = 11; }, "11 towers firing"},
        {"14 merge towers", [](SceneCount& c) { c.mergeTowers = 14; }, "14 towers in the merge"},
        {"nothing in flight", [](SceneCount& c) { c.projectiles = c.traps = 0; },
         "neither a shot nor a trap"},
        {"another level", [](SceneCount& c) { c.level = 44; }, "level changed"},
        {"level ended", [](SceneCount& c) { c.levelEnded = true; }, "level ended"},
    };
    for (const Case& k : cases) {
        SceneCount spoilt = full;
        k.spoil(spoilt);
        Busyness busy;
        busy.Add(full);
        busy.Add(spoilt);  // one bad count among good ones is enough
        busy.Add(full);
        EXPECT_NE(busy.Shortfall().find(k.named), std::string::npos) << k.what << ": " << busy.Shortfall();
    }
    // Over the whole measurement: shots fired, traps seen.
    SceneCount quiet = full;
    quiet.shots = 0;
    quiet.traps = 0;
    Busyness busy;
    busy.Add(quiet);
    EXPECT_NE(busy.Shortfall().find("no shot fired"), std::string::npos) << busy.Shortfall();
    EXPECT_NE(busy.Shortfall().find("no trap"), std::string::npos) << busy.Shortfall();
}

}  // namespace
}  // namespace bv
