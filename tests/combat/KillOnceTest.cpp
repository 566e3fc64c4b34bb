#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "combat/CombatFixture.h"
#include "combat/Projectile.h"
#include "context/AppContext.h"
#include "enemies/EnemySpawner.h"
#include "session/GameManager.h"

namespace bv {
namespace {

using testing::CombatTest;
using testing::kFrame;

// Two hits that reach the same enemy in the same physics step, each strong enough to kill it: the
// kill is paid, removed and heard once, whichever hit comes second.
class KillOnce : public CombatTest {
  protected:
    static constexpr Vec2 kAt{0, 3};
    static constexpr int kMergeLevel = 10;

    // Something set going now that reaches `victim` in the next physics step.
    using Hit = std::function<void(Enemy& victim)>;

    // A shot launched from where the victim stands lands in the first step's flight.
    Hit Shot(TowerKind& kind) {
        return [this, &kind](Enemy& victim) {
            ASSERT_NE(Projectile::Launch(game.app->Context().layouts, game.GetWorld(),
                                         "Projectile_SingleTarget", kAt, victim, kind),
                      nullptr);
        };
    }
    // An area kind's hit leaves its circle at once; the circle meets the victim in the next step.
    static Hit Burst(TowerKind& kind) {
        return [&kind](Enemy& victim) { kind.Hit(&victim); };
    }
    // An infected neighbour's infection ends: its splash meets the victim in the next step.
    Hit InfectionSplash(float dx) {
        return [this, dx](Enemy& victim) {
            Vec2 at = victim.GetNode().WorldPosition();
            Enemy* carrier = Target(50, {at.x + dx, at.y});
            carrier->infection = InfectionParameters{1, 6, 0.5f, 0.6f};
            carrier->CreateInfectSplash();
        };
    }
    // A poison whose one tick is due in the next frame.
    static Hit PoisonTick() {
        return [](Enemy& victim) { victim.Poisoned(5, 1, 0.001f, TowerRace::Poison); };
    }
};

TEST_F(KillOnce, TwoHitsInOneStepPayRemoveAndSoundTheKillOnce) {
    TowerKind& single = KindOf(PlaceTower(TowerRace::SingleTarget, TowerType::Tower1, kMergeLevel, false, 0));
    TowerKind& frost = KindOf(PlaceTower(TowerRace::Freeze, TowerType::Tower4, kMergeLevel, false, 1));
    TowerKind& obliterate = KindOf(PlaceTower(TowerRace::Break, TowerType::Tower4, kMergeLevel, false, 2));
    TowerKind& splash = KindOf(PlaceTower(TowerRace::Splash, TowerType::Tower1, kMergeLevel, false, 3));
    TowerKind& stun = KindOf(PlaceTower(TowerRace::Splash, TowerType::Tower3, kMergeLevel, false, 4));
    TowerKind& fracture = KindOf(PlaceTower(TowerRace::Break, TowerType::Tower3, kMergeLevel, false, 5));
    struct Case {
        const char* what;
        Hit first, second;
    };
    const Case cases[] = {
        {"two shots", Shot(single), Shot(single)},
        {"two Frost bursts", Burst(frost), Burst(frost)},
        {"two Obliterate bursts", Burst(obliterate), Burst(obliterate)},
        {"a Splash and a Stun burst", Burst(splash), Burst(stun)},
        {"a Fracture and a Splash burst", Burst(fracture), Burst(splash)},
        {"a shot and a Frost burst", Shot(single), Burst(frost)},
        {"a shot and an Obliterate burst", Shot(single), Burst(obliterate)},
        {"a shot and an infection splash", Shot(single), InfectionSplash(0.4f)},
        {"two infection splashes", InfectionSplash(-0.5f), InfectionSplash(0.5f)},
        {"a Frost burst and an infection splash", Burst(frost), InfectionSplash(0.4f)},
        {"a shot and a poison tick", Shot(single), PoisonTick()},
        {"an Obliterate burst and a poison tick", Burst(obliterate), PoisonTick()},
    };
    GameManager& session = game.Game();
    const int reward = session.enemyKillingReward * session.energyMultiplier;
    ASSERT_GT(reward, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Enemy* victim = Target(1, kAt, "Purple", 1);
        Enemy* bystander = Target(2, {-6, 3});  // keeps the level running
        EnemyRef victimRef = victim->Ref();
        const int energy = session.EnergyAmount();
        const int kills = game.audio.Count("enemyKill");

        c.first(*victim);
        c.second(*victim);
        const std::size_t living = game.Spawner()->spawnedEnemies.size();
        game.Advance(kFrame);

        EXPECT_FALSE(victimRef);
        EXPECT_EQ(session.EnergyAmount(), energy + reward);
        EXPECT_EQ(game.audio.Count("enemyKill"), kills + 1);
        EXPECT_EQ(game.Spawner()->spawnedEnemies.size(), living - 1);
        EXPECT_TRUE(bystander->Exists());
        EXPECT_FALSE(session.LevelEnded);

        // The circles run out before the next case.
        game.Advance(0.2);
        game.Spawner()->DestroyAllEnemies();
        game.Advance(kFrame);
    }
}

}  // namespace
}  // namespace bv
