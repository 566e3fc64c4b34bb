/*
 * Places towers on the quiet board of CombatTest, lets the game run frame by frame, and checks
 * when they fire, at whom and with what sound. Shots are recognised by the "Attack" triggers the
 * tower's animator collects, and their targets are read from the projectiles still in flight under
 * enemiesParent. Both general towers and the three-muzzle one are covered, along with the list of
 * detected enemies a general tower keeps. The last test calls FireSound directly with bare enemies
 * before checking one shot in play.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "combat/CombatFixture.h"
#include "combat/FireSound.h"
#include "combat/GeneralTowerFire.h"
#include "combat/MultishotTowerFire.h"
#include "combat/Projectile.h"
#include "economy_ui/AudioManager.h"
#include "session/GameManager.h"

namespace bv {
namespace {

using testing::CombatTest;
using testing::kFrame;

// The helpers hold references into the tower's animator while the game advances, so the tower must
// outlive the call.
class TowerFire : public CombatTest {
  protected:
    // Game times (from now, rounded to the millisecond) at which the tower fired, over a span.
    std::vector<double> ShotTimes(UITower* tower, double span) {
        std::vector<double> times;
        const double start = game.Now();
        auto& triggers = tower->GetNode().animator->triggers;
        // Starts at the present count, so triggers from earlier shots are left out.
        std::size_t seen = triggers.size();
        // The small margin absorbs rounding in the summed frame times. Without it a span of 2.4 s,
        // which is 144 frames, could run one frame too many.
        while (game.Now() - start < span - 1e-9) {
            game.Advance(kFrame);
            for (; seen < triggers.size(); ++seen)
                if (triggers[seen] == "Attack")
                    times.push_back(std::round((game.Now() - start) * 1000) / 1000);
        }
        return times;
    }
    // Every gap between consecutive shots is the interval (to the frame's rounding).
    static void ExpectGaps(const std::vector<double>& times, double interval) {
        // Three shots give two gaps, the least that shows a repeating interval. A failure here
        // leaves only this helper; the calling test carries on.
        ASSERT_GE(times.size(), 3u);
        // Each time is rounded to the millisecond, so a gap can be off by about one; 0.002 allows
        // for that but not for a whole frame of 0.0167.
        for (std::size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], interval, 0.002);
    }
    // Runs until the tower fires and gives the targets of the shots then in the air.
    std::vector<int> NextShotTargets(UITower* tower) {
        auto& triggers = tower->GetNode().animator->triggers;
        std::size_t before = triggers.size();
        // Waits at most 120 frames, two seconds, well over the 0.75 s interval. If no shot comes,
        // the list is normally empty and the caller's comparison fails.
        for (int i = 0; i < 120 && triggers.size() == before; ++i) game.Advance(kFrame);
        std::vector<int> ids;
        // Enemies and projectiles share this parent, hence the component test. Destroyed shots and
        // shots without a target are skipped, as the ID is read through the target. A shot lands
        // after about a seventh of a second, so the previous one is gone by the time the next is
        // fired.
        for (const auto& child : game.Find("enemiesParent")->Children())
            if (auto* p = child->GetComponent<Projectile>(); p && !child->IsDestroyed() && p->Target())
                ids.push_back(p->Target()->ID());
        return ids;
    }
    // Beside the tower, well inside its range.
    static Vec2 Near(UITower* tower, float dx = 0.5f) {
        Vec2 at = tower->GetNode().WorldPosition();
        return {at.x + dx, at.y};
    }
};

TEST_F(TowerFire, TheAttackBoosterShortensTheGeneralIntervalButNotTheMultiMuzzleOne) {
    UITower* single = PlaceTower(TowerRace::SingleTarget, TowerType::Tower1, 1, true, 4);
    Target(1, Near(single));
    // The unboosted interval, from which the gaps below follow: 0.75 s now and 0.75 / 1.5 = 0.5 s
    // with the booster.
    EXPECT_FLOAT_EQ(KindOf(single).FireInterval(), 0.75f);
    game.Advance(0.8);  // past the first shot, whose wait begins before the frame's routines run
    // Any span of 2.4 s holds at least three shots 0.75 s apart, which is what ExpectGaps needs.
    ExpectGaps(ShotTimes(single, 2.4), 0.75);

    game.Game().SetSpeedMultiplier(1.5f);
    game.Advance(0.75);  // the wait begun before the booster runs out first
    ExpectGaps(ShotTimes(single, 2.1), 0.5);

    // Frees position 4 for the next tower. The enemy stays where it is and so is in range of the
    // new tower as well.
    single->GetNode().Destroy();
    UITower* multi = PlaceTower(TowerRace::SingleTarget, TowerType::Tower4, 1, true, 4);
    ASSERT_NE(multi->GetNode().GetComponent<MultishotTowerFire>(), nullptr);
    // The booster is still on, so gaps of 0.75 s show that the multi-muzzle tower ignores it.
    game.Advance(0.8);
    ExpectGaps(ShotTimes(multi, 2.4), 0.75);
}

TEST_F(TowerFire, ATowerThatMayNotFireNeverFiresAndAPauseHoldsEveryTower) {
    // The enemy beside this tower is detectable and close, so the missing permission to fire is
    // what keeps it silent.
    UITower* resting = PlaceTower(TowerRace::SingleTarget, TowerType::Tower1, 1, false, 0);
    Target(1, Near(resting));
    EXPECT_TRUE(ShotTimes(resting, 2).empty());

    UITower* firing = PlaceTower(TowerRace::SingleTarget, TowerType::Tower1, 1, true, 4);
    Target(2, Near(firing));
    game.Advance(0.5);
    game.Game().IsPlayPaused = true;
    game.Advance(1.0);  // whatever was waiting sees the pause now
    // Three seconds would hold about four shots from a tower that was not paused.
    EXPECT_TRUE(ShotTimes(firing, 3).empty());
    game.Game().IsPlayPaused = false;
    // The span runs a little past the one second limit, so a shot that comes slightly late is
    // recorded and fails the limit below instead of being missed.
    auto after = ShotTimes(firing, 1.1);
    ASSERT_FALSE(after.empty());
    EXPECT_LE(after.front(), 1.0) << "a paused tower looks again once a second";
}

TEST_F(TowerFire, ShootsTheLowestIdInRangeAndOnlyDetectableEnemies) {
    UITower* tower = PlaceTower(TowerRace::SingleTarget, TowerType::Tower1, 1, true, 4);
    // ID 5 stands nearer than ID 2, so choosing 2 shows that the ID decides and not the distance.
    Target(5, Near(tower, 0.3f));
    Target(2, Near(tower, 0.6f));
    Enemy* hidden = game.MakeEnemy("Purple", 1e6, 1, Near(tower, 0.9f));  // not past the detection zone
    Target(9, Near(tower, -0.4f));
    EXPECT_EQ(NextShotTargets(tower), (std::vector<int>{2}));

    // Nothing else changes, so the switch from 2 to 1 comes from this flag alone.
    hidden->SetIsDetectable(true);
    EXPECT_EQ(NextShotTargets(tower), (std::vector<int>{1}));

    // The boss needs no rule of its own here: its ID 0 is lower than any other on the board.
    Enemy* boss = Target(0, Near(tower, 0.2f), "Boss");
    ASSERT_TRUE(boss->IsBoss());
    EXPECT_EQ(NextShotTargets(tower), (std::vector<int>{0}));
}

TEST_F(TowerFire, AnEnemyThatLeavesTheRangeIsForgotten) {
    UITower* tower = PlaceTower(TowerRace::SingleTarget, TowerType::Tower1, 1, true, 4);
    auto* fire = tower->GetNode().GetComponent<GeneralTowerFire>();
    Enemy* enemy = Target(1, Near(tower));
    game.Advance(2 * kFrame);
    ASSERT_EQ(fire->detectedEnemies.size(), 1u);
    // The enemy is moved, not destroyed, so its entry must go because it left the range and not
    // because it ceased to exist.
    enemy->GetNode().SetWorldPosition(Near(tower, 20));
    game.Advance(2 * kFrame);
    EXPECT_TRUE(fire->detectedEnemies.empty());
}

// Picking the tower up clears what it knows; the enemies still in range are seen again.
TEST_F(TowerFire, AClearedListIsRefilledByTheEnemiesStillInRange) {
    UITower* tower = PlaceTower(TowerRace::SingleTarget, TowerType::Tower1, 1, true, 4);
    auto* fire = tower->GetNode().GetComponent<GeneralTowerFire>();
    Target(1, Near(tower));
    Target(2, Near(tower, -0.5f));
    game.Advance(1.0);
    ASSERT_EQ(fire->detectedEnemies.size(), 2u);
    // Neither enemy moves after this, so the list must refill from enemies already in range,
    // without waiting for a fresh entry into it.
    fire->ClearEnemiesQ();
    EXPECT_TRUE(fire->detectedEnemies.empty());
    game.Advance(2 * kFrame);
    EXPECT_EQ(fire->detectedEnemies.size(), 2u);
}

TEST_F(TowerFire, EachMuzzleShootsItsOwnTargetOncePerInterval) {
    UITower* tower = PlaceTower(TowerRace::SingleTarget, TowerType::Tower4, 1, true, 4);
    auto* fire = tower->GetNode().GetComponent<MultishotTowerFire>();
    // The expected target list below has one entry per muzzle, so the number of muzzles is settled
    // first.
    ASSERT_EQ(fire->muzzleList.size(), 3u);
    Target(4, Near(tower, 0.4f));
    game.MakeEnemy("Purple", 1e6, 3, Near(tower, -0.4f));  // muzzles take enemies not yet detectable
    int sounds = game.audio.Count(AudioManager::singleTarget);
    // Every muzzle sees both; each picks the lower ID and fires from where it sits.
    EXPECT_EQ(NextShotTargets(tower), (std::vector<int>{3, 3, 3}));
    // Three shots leave together but the volley is heard once.
    EXPECT_EQ(game.audio.Count(AudioManager::singleTarget), sounds + 1);
}

TEST_F(TowerFire, SoundsByRaceWithTheGuardSoundForBluntedHitsOnAnythingButTheBoss) {
    // These enemies are never put on a board; FireSound is given them directly, with the enemy
    // level passed separately.
    Enemy plain, shielded, boss, shieldedBoss;
    shielded.isShielded = true;
    boss.enemyType = 1;
    shieldedBoss.enemyType = 1;
    shieldedBoss.isShielded = true;
    struct Case {
        TowerRace race;
        EnemyType level;
        const Enemy* target;
        const char* clip;
    };
    // The rows come in contrasts: a single-target shot at Green sounds blunted on a plain enemy
    // but normal on the boss, and a shield blunts it on Red. The shielded boss keeps the freeze
    // sound, and Break keeps its own sound even on a shield.
    const Case cases[] = {
        {TowerRace::SingleTarget, EnemyType::Purple, &plain, AudioManager::singleTarget},
        {TowerRace::SingleTarget, EnemyType::Green, &plain, AudioManager::hitGuard},
        {TowerRace::SingleTarget, EnemyType::Green, &boss, AudioManager::singleTarget},
        {TowerRace::SingleTarget, EnemyType::Red, &shielded, AudioManager::hitGuard},
        {TowerRace::Poison, EnemyType::Red, &plain, AudioManager::hitGuard},
        {TowerRace::Poison, EnemyType::Green, &plain, AudioManager::poison},
        {TowerRace::Freeze, EnemyType::Blue, &plain, AudioManager::hitGuard},
        {TowerRace::Freeze, EnemyType::Brown, &shieldedBoss, AudioManager::freeze},
        {TowerRace::Splash, EnemyType::Brown, &plain, AudioManager::hitGuard},
        {TowerRace::Splash, EnemyType::Shield, &plain, AudioManager::splash},
        {TowerRace::Break, EnemyType::Shield, &shielded, AudioManager::breakShot},
        {TowerRace::Break, EnemyType::Green, &plain, AudioManager::breakShot},
    };
    for (const Case& c : cases) {
        const char* clip = FireSound(c.race, c.level, *c.target);
        EXPECT_STREQ(clip, c.clip) << TowerRaceName(c.race) << " on " << EnemyTypeName(c.level);
    }
    // A value outside the known races gives null rather than some default clip, so a caller has to
    // allow for having no sound.
    EXPECT_EQ(FireSound(static_cast<TowerRace>(7), EnemyType::Purple, plain), nullptr);

    // In play the sound goes to the middle channel.
    UITower* tower = PlaceTower(TowerRace::Break, TowerType::Tower1, 1, true, 4);
    Target(1, Near(tower), "Shield");
    game.Advance(0.2);
    // Stops the test if the shot was not heard, since the channel check in the loop below would
    // then pass without having looked at anything.
    ASSERT_GE(game.audio.Count(AudioManager::breakShot), 1);
    EXPECT_EQ(game.audio.Count(AudioManager::hitGuard), 0);
    for (const auto& [source, clip] : game.audio.played)
        if (clip == AudioManager::breakShot) {
            EXPECT_EQ(source, "midAudioSource");
        }
}

}  // namespace
}  // namespace bv
