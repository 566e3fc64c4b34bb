/*
 * Runs poison, infection, slow, stun and walking over simulated time and checks when they act and
 * how they replace one another. The fixture boots level 1 for each test, and HitTimes turns an
 * enemy's health into a list of moments at which it dropped, so a test can compare a whole
 * schedule at once. Many checks depend on the clock left by the step before, so changing one
 * Advance shifts the ones after it. OnRoad measures how far a walker is from the road and how much
 * of it lies behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "enemies/Enemy.h"
#include "enemies/EnemyMove.h"
#include "enemies/EnemySpawner.h"
#include "platform/Node.h"
#include "support/GameFixture.h"

namespace bv {
namespace {

using testing::GameFixture;

constexpr double kFrame = 1.0 / 60;

class EnemyEffects : public ::testing::Test {
  protected:
    void SetUp() override {
        game.SetLevel(1);
        ASSERT_TRUE(game.Boot()) << game.bootError;
        game.QuietRoad();
    }

    // Game times (from now) at which the enemy's health dropped, over the given span.
    std::vector<double> HitTimes(Enemy* enemy, double span) {
        std::vector<double> times;
        const double start = game.Now();
        double health = enemy->health;
        // The small margin keeps rounding in the summed frame times from adding one frame too many
        // at the end of the span.
        while (game.Now() - start < span - 1e-9) {
            game.Advance(kFrame);
            // Health is sampled once a frame, so a time is the end of the frame in which the drop
            // was seen, and two hits in one frame count as one. Rounding to milliseconds lets
            // callers compare with exact values such as 0.3.
            if (enemy->health != health) times.push_back(std::round((game.Now() - start) * 1000) / 1000);
            health = enemy->health;
        }
        return times;
    }

    GameFixture game;
};

TEST_F(EnemyEffects, PoisonHitsAfterEachIntervalAndShowsItsEffectOnlyForThePoisonRace) {
    Enemy* enemy = game.MakeEnemy("Purple", 1000, 1, Vec2{0, 3});
    enemy->Poisoned(2, 5, 0.3f, TowerRace::Poison);
    EXPECT_TRUE(enemy->poisonFX->ActiveSelf());
    EXPECT_EQ(HitTimes(enemy, 2.0), (std::vector<double>{0.3, 0.6, 0.9, 1.2, 1.5}));
    // Five hits of 2 cost 10; the first comes after one interval, not at once.
    EXPECT_DOUBLE_EQ(enemy->health, 990);
    EXPECT_FALSE(enemy->poisonFX->ActiveSelf());

    // A freeze tower's poison damages without the effect.
    enemy->Poisoned(2, 2, 1.0f, TowerRace::Freeze);
    EXPECT_FALSE(enemy->poisonFX->ActiveSelf());
    EXPECT_EQ(HitTimes(enemy, 2.5), (std::vector<double>{1.0, 2.0}));
}

TEST_F(EnemyEffects, APoisoningReplacesTheOneRunning) {
    Enemy* enemy = game.MakeEnemy("Purple", 1000, 1, Vec2{0, 3});
    enemy->Poisoned(1, 5, 0.3f, TowerRace::Poison);
    auto first = HitTimes(enemy, 0.7);
    enemy->Poisoned(1, 5, 0.3f, TowerRace::Poison);
    auto second = HitTimes(enemy, 2.0);
    EXPECT_EQ(first, (std::vector<double>{0.3, 0.6}));
    // Had the first poisoning gone on, its hits due at 0.9, 1.2 and 1.5 s would show up here as
    // 0.2, 0.5 and 0.8. Two hits from the first and five from the second make the 7 lost below.
    EXPECT_EQ(second, (std::vector<double>{0.3, 0.6, 0.9, 1.2, 1.5}));  // from 0.7 on
    EXPECT_DOUBLE_EQ(enemy->health, 993);
}

TEST_F(EnemyEffects, StatusTimersRunWhilePlayIsPausedButWalkingStops) {
    Enemy* enemy = game.MakeEnemy("Purple", 1000, 1);
    game.Game().IsPlayPaused = true;
    Vec2 before = enemy->GetNode().WorldPosition();
    enemy->Poisoned(1, 3, 0.5f, TowerRace::Poison);
    game.Advance(2);
    EXPECT_DOUBLE_EQ(enemy->health, 997);
    EXPECT_EQ(enemy->GetNode().WorldPosition(), before);
}

TEST_F(EnemyEffects, AnEndingInfectionSplashesOntoNeighboursButNotItsCarrier) {
    game.Game().IsPlayPaused = true;  // everyone stands still
    Enemy* carrier = game.MakeEnemy("Purple", 1000, 1, Vec2{0, 3});
    Enemy* near = game.MakeEnemy("Purple", 1000, 2, Vec2{0.8f, 3});
    Enemy* far = game.MakeEnemy("Purple", 1000, 3, Vec2{2.5f, 3});
    // Six ticks of 2, half a second apart: the infection costs its carrier 12 and ends with the
    // last tick at 3.0 s.
    carrier->Infect(2, 6, 0.5f, 0.6f);
    EXPECT_TRUE(carrier->Infected());

    auto ticks = HitTimes(carrier, 3.0);
    EXPECT_EQ(ticks, (std::vector<double>{0.5, 1.0, 1.5, 2.0, 2.5, 3.0}));
    EXPECT_FALSE(carrier->Infected());
    EXPECT_DOUBLE_EQ(near->health, 1000);  // the splash touches in the next physics step

    game.Advance(kFrame);
    // The neighbour takes the sum of all six ticks in one blow and catches the infection as well.
    EXPECT_DOUBLE_EQ(near->health, 1000 - 6 * 2);
    EXPECT_TRUE(near->Infected());
    EXPECT_DOUBLE_EQ(far->health, 1000);
    EXPECT_FALSE(far->Infected());
    EXPECT_DOUBLE_EQ(carrier->health, 1000 - 12);

    // The splash lives 0.1 s and hits each enemy once.
    game.Advance(0.2);
    EXPECT_DOUBLE_EQ(near->health, 1000 - 12);

    // Three seconds later the neighbour passes it back.
    game.Advance(3.0);
    // The neighbour lost 12 to the splash and 12 to its own ticks. Its infection began one frame
    // after 3.0 s and ended within this wait, so its splash has already cost the carrier another
    // 12.
    EXPECT_DOUBLE_EQ(near->health, 1000 - 12 - 12);
    EXPECT_DOUBLE_EQ(carrier->health, 1000 - 12 - 12);
    EXPECT_TRUE(carrier->Infected());
}

TEST_F(EnemyEffects, AnInfectionThatKillsItsCarrierStillSpreads) {
    game.Game().IsPlayPaused = true;
    // 12 health is exactly what six ticks of 2 take, so the carrier dies on the tick that ends the
    // infection.
    Enemy* carrier = game.MakeEnemy("Purple", 12, 1, Vec2{0, 3});
    Enemy* near = game.MakeEnemy("Purple", 1000, 2, Vec2{0.5f, 3});
    game.MakeEnemy("Purple", 1000, 3, Vec2{4, 3});  // keeps the level running
    EnemyRef ref = carrier->Ref();
    carrier->Infect(2, 6, 0.5f, 0.6f);
    // One frame beyond the 3 s lets the splash touch the neighbour, and a second is spare; the
    // neighbour's own first tick is still half a second away.
    game.Advance(3.0 + 2 * kFrame);
    EXPECT_FALSE(ref);
    EXPECT_DOUBLE_EQ(near->health, 1000 - 12);
    EXPECT_TRUE(near->Infected());
}

TEST_F(EnemyEffects, AStunDuringASlowStopsAtOnceAndRestoresTheFullSpeed) {
    Enemy* enemy = game.MakeEnemy("Purple", 1000, 1);
    game.Advance(1.0);  // walking down the first stretch at full speed
    const float full = enemy->originalEnemySpeed;
    ASSERT_GT(full, 0);

    // Returns the straight distance between start and end, which equals the way walked only while
    // the enemy stays on one stretch of road.
    auto walked = [&](double seconds) {
        Vec2 a = enemy->GetNode().WorldPosition();
        game.Advance(seconds);
        return Distance(a, enemy->GetNode().WorldPosition());
    };
    enemy->Slow(1.5f);
    EXPECT_TRUE(enemy->slowFX->ActiveSelf());
    EXPECT_NEAR(walked(0.5), 0.5 * full * 0.5, 0.03);

    enemy->Stun(0.4f, TowerRace::Freeze);
    EXPECT_TRUE(enemy->iceImage->ActiveSelf());
    // Stop one frame short of the stun's end, so that no walking after it gets into the measured
    // distance.
    EXPECT_FLOAT_EQ(walked(0.4 - kFrame), 0);
    game.Advance(kFrame);
    EXPECT_FALSE(enemy->iceImage->ActiveSelf());
    EXPECT_FLOAT_EQ(enemy->Move()->speed, full);
    // The slow would have lasted until 1.5 s, and this walk covers 0.9 to 1.4 s after it began.
    // Full speed here shows that the stun ended the slow and did not just interrupt it.
    EXPECT_NEAR(walked(0.5), 0.5 * full, 0.03);
}

TEST_F(EnemyEffects, ASplashStunShowsNoIceAndALaterSlowDecidesAlone) {
    Enemy* enemy = game.MakeEnemy("Purple", 1000, 1);
    game.Advance(0.5);
    enemy->Stun(1.0f, TowerRace::Splash);
    EXPECT_FALSE(enemy->iceImage->ActiveSelf());
    EXPECT_TRUE(enemy->Move()->isPaused);
    enemy->Slow(0.3f);  // replaces the stun: walks on at half speed, then at full
    EXPECT_FALSE(enemy->Move()->isPaused);
    EXPECT_FLOAT_EQ(enemy->Move()->speed, enemy->originalEnemySpeed * 0.5f);
    game.Advance(0.35);
    // The slow is over after 0.3 s while the replaced stun would have held until 1.0 s, so walking
    // at full speed now proves that the stun left nothing behind.
    EXPECT_FLOAT_EQ(enemy->Move()->speed, enemy->originalEnemySpeed);
    EXPECT_FALSE(enemy->Move()->isPaused);
}

TEST(EnemyMoveRoad, TheBossCrossesTheInnerRoadInTwentyThreeSeconds) {
    EnemyMove move;
    // Stretches of 3 | 30, 16 | 5: the middle is 46 long.
    std::vector<Vec2> road = {{0, 13}, {0, 10}, {30, 10}, {30, -6}, {35, -6}};
    // Only the address is handed over, so the road has to outlive its use by the move.
    move.road = &road;
    // The first and last stretches do not count: 46 units in 23 s give a speed of 2.
    EXPECT_FLOAT_EQ(move.ComputeBossSpeed(), 2.0f);
}

// Distance from p to the road's polyline, and how far along the road that nearest point lies.
std::pair<float, float> OnRoad(const std::vector<Vec2>& road, Vec2 p) {
    float best = 1e9f, along = 0, walked = 0;
    for (std::size_t i = 0; i + 1 < road.size(); ++i) {
        Vec2 a = road[i], b = road[i + 1];
        Vec2 ab = b - a;
        float len = ab.Length();
        // Project p onto the stretch and clamp to its ends. Neighbouring points must differ,
        // because the squared length is the divisor. With the road {0, 13}, {0, 10}, {30, 10} and
        // p at {10, 10.5}, the second stretch gives t = 1/3 and a distance of 0.5, so along is 3 +
        // 10 = 13.
        float t = std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / (len * len), 0.0f, 1.0f);
        float d = Distance(p, a + ab * t);
        if (d < best) {
            best = d;
            along = walked + t * len;
        }
        walked += len;
    }
    return {best, along};
}

TEST_F(EnemyEffects, EnemiesWalkTheRoadAndBecomeTargetsAfterTheDetectionZone) {
    Enemy* enemy = game.MakeEnemy("Purple", 1000, 1);
    EnemyRef ref = enemy->Ref();
    const auto& road = game.Spawner()->Road;
    EXPECT_EQ(enemy->GetNode().WorldPosition(), road[0]);
    EXPECT_FALSE(enemy->IsDetectable());
    game.Advance(1.5);
    EXPECT_TRUE(enemy->IsDetectable());

    // It keeps to the road at its own speed; each corner is cut by the turning distance.
    for (int second = 2; second <= 30; ++second) {
        game.Advance(1.0);
        auto [off, along] = OnRoad(road, enemy->GetNode().WorldPosition());
        EXPECT_LT(off, 0.06f) << "at " << second << " s";
        // The enemy had 1.5 s before the loop, so at the check for second 2 it has walked 2.5 s.
        // The tolerance leaves room for the corners it cuts.
        EXPECT_NEAR(along, (second + 0.5f) * enemy->originalEnemySpeed, 0.3f) << "at " << second << " s";
    }
    EXPECT_TRUE(enemy->IsDetectable());

    // At the end of the road it fails the level and goes with its wave.
    game.Advance(10);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(game.log.Contains("ENEMY ZONE"));
}

TEST_F(EnemyEffects, TheBossWalksAtTheRoadsOwnPace) {
    Enemy* boss = game.MakeEnemy("Boss", 1000, 0);
    const auto& road = game.Spawner()->Road;
    float inner = 0;
    // Start at the second point and stop before the last stretch, to sum the same inner part of
    // the road that the boss speed is based on.
    for (std::size_t i = 1; i + 2 < road.size(); ++i) inner += Distance(road[i], road[i + 1]);
    EXPECT_FLOAT_EQ(boss->Speed(), inner / 23);
    EXPECT_FLOAT_EQ(boss->originalEnemySpeed, inner / 23);
    EXPECT_FLOAT_EQ(boss->Move()->speed, inner / 23);
}

}  // namespace
}  // namespace bv
