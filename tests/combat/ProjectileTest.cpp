#include <gtest/gtest.h>

#include "board/TowerCatalogue.h"
#include "combat/CombatFixture.h"
#include "combat/ITower.h"
#include "combat/Projectile.h"

namespace bv {
namespace {

using testing::CombatTest;
using testing::kFrame;

// A kind whose shot takes one point off the enemy it lands on, so the enemies' health tells which
// of them a shot reached.
class OnePointTower final : public ITower {
  public:
    ShotHit Shot() const override { return ShotHit::On(EnemyHit::Impact(TowerRace::SingleTarget, 1)); }
    void Hit(Enemy* enemy) override {
        if (enemy) Shot().target.On(*enemy);
    }
    void SetMergeLevel(int) override {}
    int UpgradeLevel() const override { return 1; }
    float FireInterval() const override { return 1; }
};

class ProjectileFlight : public CombatTest {
  protected:
    Projectile* Shoot(Vec2 from, Enemy& target) {
        Projectile* p = Projectile::Launch(game.app->Context().layouts, game.GetWorld(),
                                           "Projectile_SingleTarget", from, target, tower);
        EXPECT_NE(p, nullptr);
        return p;
    }
    bool InTheAir(const Projectile* p) {
        for (const auto& child : game.Find("enemiesParent")->Children())
            if (child->GetComponent<Projectile>() == p) return !child->IsDestroyed();
        return false;
    }
    OnePointTower tower;
};

TEST_F(ProjectileFlight, FollowsAMovingTargetAndArrivesAfterASeventhOfASecondFromAnyDistance) {
    for (float distance : {1.5f, 10.0f}) {
        Enemy* target = Target(1, {0, 3});
        target->Move()->targetPosition = {0, -6};  // it keeps walking while the shot flies
        Vec2 from{-distance, 3};
        Projectile* shot = Shoot(from, *target);
        const double launched = game.Now();
        float lastFraction = 0;
        auto landed = [target] { return target->health < 1e6; };
        while (!landed() && game.Now() - launched < 1) {
            game.Advance(kFrame);
            if (landed()) break;
            // On the line from the launch point to where the target is now, further along each step.
            Vec2 toTarget = target->GetNode().WorldPosition() - from;
            Vec2 flown = shot->GetNode().WorldPosition() - from;
            EXPECT_NEAR(flown.x * toTarget.y - flown.y * toTarget.x, 0, 1e-3f * distance);
            float fraction = flown.Length() / toTarget.Length();
            EXPECT_GE(fraction, lastFraction);
            lastFraction = fraction;
        }
        ASSERT_EQ(1e6 - target->health, 1) << distance;
        double flight = game.Now() - launched;
        EXPECT_LE(flight, 1.0 / 7 + 0.04) << distance;
        if (distance > 5) {
            EXPECT_GE(flight, 0.12) << "a far shot touches only as it arrives";
        }
        game.Advance(kFrame);
        EXPECT_FALSE(InTheAir(shot));
        target->GetNode().Destroy();
        game.Advance(kFrame);
    }
}

TEST_F(ProjectileFlight, GoesWithItsTargetAndPassesThroughOtherEnemies) {
    Enemy* target = Target(1, {3, 3});
    Enemy* onTheWay = Target(2, {0, 3});
    Projectile* shot = Shoot({-3, 3}, *target);
    game.Advance(4 * kFrame);
    EXPECT_EQ(target->health, 1e6);
    target->GetNode().Destroy();  // killed by another tower in mid-air
    game.Advance(2 * kFrame);
    EXPECT_FALSE(InTheAir(shot));
    game.Advance(0.3);
    EXPECT_EQ(onTheWay->health, 1e6);
}

// A tower thrown away while its shot flies: the shot still lands, with the values it was fired with.
TEST_F(CombatTest, AShotWhoseTowerIsThrownAwayStillHitsWithTheValuesOfItsFiring) {
    struct Case {
        TowerRace race;
        TowerType type;
        int ticks;  // poison ticks of one hit
        float interval;
        bool stuns;
    };
    const Case cases[] = {
        {TowerRace::Poison, TowerType::Tower2, 3, 0.3f, false},  // "Spitter": the impact, then its ticks
        {TowerRace::Freeze, TowerType::Tower4, 5, 1.0f, true},   // "Frost": a burst of impact, stun, poison
    };
    for (const Case& c : cases) {
        UITower* tower = PlaceTower(c.race, c.type, 3, true, 4);
        SCOPED_TRACE(TowerName(c.race, c.type));
        const double impact = KindOf(tower).ImpactDamage(), tick = KindOf(tower).DamageOverTime();
        ASSERT_GT(impact, 0);
        ASSERT_GT(tick, 0);
        Vec2 at = tower->GetNode().WorldPosition();
        Enemy* target = Target(1, {at.x + 0.5f, at.y});
        auto inFlight = [&] {
            for (const auto& child : game.Find("enemiesParent")->Children())
                if (child->GetComponent<Projectile>() && !child->IsDestroyed()) return true;
            return false;
        };
        for (int i = 0; i < 120 && !inFlight(); ++i) game.Advance(kFrame);
        ASSERT_TRUE(inFlight());
        const double fired = game.Now();
        TowerRef gone = tower->Ref();
        tower->GetNode().Destroy();
        game.Advance(kFrame);
        ASSERT_EQ(gone.Get(), nullptr);

        game.Advance(0.2);
        EXPECT_NEAR(1e6 - target->health, impact, 1e-6);
        EXPECT_EQ(target->Move()->isPaused, c.stuns);
        while (game.Now() < fired + 0.2 + c.ticks * c.interval) game.Advance(kFrame);
        EXPECT_NEAR(1e6 - target->health, impact + c.ticks * tick, 1e-6);

        game.Spawner()->DestroyAllEnemies();
        game.Advance(kFrame);
    }
}

}  // namespace
}  // namespace bv
