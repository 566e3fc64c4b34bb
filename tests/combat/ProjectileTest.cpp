#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "combat/CombatFixture.h"
#include "combat/ITower.h"
#include "combat/Projectile.h"

namespace bv {
namespace {

using testing::CombatTest;
using testing::kFrame;

// Records the enemies handed to it, and when.
class RecordingTower final : public ITower {
  public:
    explicit RecordingTower(testing::GameFixture& game) : game_(game) {}
    void Hit(Enemy* enemy) override {
        hits.push_back(enemy->ID());
        times.push_back(game_.Now());
    }
    void SetMergeLevel(int) override {}
    int UpgradeLevel() const override { return 1; }
    float FireInterval() const override { return 1; }
    std::vector<int> hits;
    std::vector<double> times;

  private:
    testing::GameFixture& game_;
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
    RecordingTower tower{game};
};

TEST_F(ProjectileFlight, FollowsAMovingTargetAndArrivesAfterASeventhOfASecondFromAnyDistance) {
    for (float distance : {1.5f, 10.0f}) {
        Enemy* target = Target(1, {0, 3});
        target->Move()->targetPosition = {0, -6};  // it keeps walking while the shot flies
        Vec2 from{-distance, 3};
        Projectile* shot = Shoot(from, *target);
        const double launched = game.Now();
        float lastFraction = 0;
        while (tower.hits.empty() && game.Now() - launched < 1) {
            game.Advance(kFrame);
            if (!tower.hits.empty()) break;
            // On the line from the launch point to where the target is now, further along each step.
            Vec2 toTarget = target->GetNode().WorldPosition() - from;
            Vec2 flown = shot->GetNode().WorldPosition() - from;
            EXPECT_NEAR(flown.x * toTarget.y - flown.y * toTarget.x, 0, 1e-3f * distance);
            float fraction = flown.Length() / toTarget.Length();
            EXPECT_GE(fraction, lastFraction);
            lastFraction = fraction;
        }
        ASSERT_EQ(tower.hits, (std::vector<int>{1})) << distance;
        double flight = tower.times.front() - launched;
        EXPECT_LE(flight, 1.0 / 7 + 0.04) << distance;
        if (distance > 5) {
            EXPECT_GE(flight, 0.12) << "a far shot touches only as it arrives";
        }
        game.Advance(kFrame);
        EXPECT_FALSE(InTheAir(shot));
        tower.hits.clear();
        tower.times.clear();
        target->GetNode().Destroy();
        game.Advance(kFrame);
    }
}

TEST_F(ProjectileFlight, GoesWithItsTargetAndPassesThroughOtherEnemies) {
    Enemy* target = Target(1, {3, 3});
    Target(2, {0, 3});  // right on the way
    Projectile* shot = Shoot({-3, 3}, *target);
    game.Advance(4 * kFrame);
    target->GetNode().Destroy();  // killed by another tower in mid-air
    game.Advance(2 * kFrame);
    EXPECT_FALSE(InTheAir(shot));
    game.Advance(0.3);
    EXPECT_TRUE(tower.hits.empty());
}

TEST_F(ProjectileFlight, AShotWhoseTowerIsGoneLandsWithoutAHit) {
    Enemy* target = Target(1, {0, 3});
    auto gone = std::make_unique<RecordingTower>(game);
    Projectile* shot = Projectile::Launch(game.app->Context().layouts, game.GetWorld(),
                                          "Projectile_SingleTarget", {-2, 3}, *target, *gone);
    gone.reset();  // merged away while the shot flies
    EXPECT_EQ(shot->Tower(), nullptr);
    game.Advance(0.3);
    EXPECT_FALSE(InTheAir(shot));
    EXPECT_DOUBLE_EQ(target->health, 1e6);
}

}  // namespace
}  // namespace bv
