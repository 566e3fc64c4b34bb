/*
 * Runs a booted game frame by frame and checks how a wave is sent, how kills are paid, how a
 * boss's health is worked out and how the stored enemy tables are accepted or rebuilt. Wave times
 * are measured from the start of the wave routine, which BootAndStart reaches by letting the level
 * start's delay pass. Settings, preferences and stored tables are put in place before Boot, and
 * the spawner is then driven through the fixture. The table tests compare what the spawner loaded
 * with the built-in lists.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "enemies/Enemy.h"
#include "enemies/EnemySpawner.h"
#include "enemies/EnemyTables.h"
#include "platform/Node.h"
#include "support/GameFixture.h"

namespace bv {
namespace {

using testing::GameFixture;

constexpr double kFrame = 1.0 / 60;

// Looks at the direct children of the canvas and wants the exact text, so a notice nested deeper
// is not found. The canvas is used unchecked, so the game must have booted.
bool HasNotice(GameFixture& game, const std::string& text) {
    Node* canvas = game.Find("Canvas");
    for (auto& child : canvas->Children())
        if (child->style == "notice" && child->text && child->text->text == text) return true;
    return false;
}

// Boots at a level and runs until its wave routine has started (the level start's 1 s).
void BootAndStart(GameFixture& game, int level) {
    game.SetLevel(level);
    ASSERT_TRUE(game.Boot()) << game.bootError;
    // The extra frame carries the clock past the one-second delay, so later times count from a
    // routine that is already running.
    game.Advance(1.0 + kFrame);
}

TEST(EnemySpawner, ANormalWaveComesAfterALeadInOneEnemyEveryHalfSecond) {
    struct {
        int level;
        std::size_t size;
    } rounds[] = {{1, 16}, {5, 16}, {9, 17}, {13, 17}, {17, 18}};
    for (auto& r : rounds) {
        SCOPED_TRACE("level " + std::to_string(r.level));
        GameFixture game;
        BootAndStart(game, r.level);
        auto* spawner = game.Spawner();
        const double start = game.Now();
        std::vector<double> created;
        std::size_t seen = 0;
        // The window is 13 s long. The largest wave has 18 enemies and sends its last at 3.5 + 0.5
        // x 17 = 12 s, which leaves a second in which a surplus enemy would show up.
        while (game.Now() - start < 3.0 + 0.5 * 20) {
            game.Advance(kFrame);
            // At most one time is noted per frame, so two enemies sent in the same frame would
            // leave the list short and fail the size check.
            if (spawner->spawnedEnemies.size() > seen) {
                seen = spawner->spawnedEnemies.size();
                created.push_back(game.Now() - start);
            }
            // A window of one and a half frames catches the first frame after the lead-in, when
            // the notice must already be up although no enemy has come.
            if (game.Now() - start > 3.0 && game.Now() - start < 3.0 + kFrame * 1.5) {
                EXPECT_TRUE(HasNotice(game, "Wave " + std::to_string(r.level)));
            }
        }
        ASSERT_EQ(created.size(), r.size);
        // The tolerance is a little more than one frame (0.0167 s), because a spawn is noticed at
        // the end of the frame it happens in.
        for (std::size_t i = 0; i < created.size(); ++i) EXPECT_NEAR(created[i], 3.5 + 0.5 * i, 0.02) << i;
        // Wave enemies are numbered from 1 in the order they are sent; 0 is the number the boss
        // carries.
        for (std::size_t i = 0; i < seen; ++i)
            EXPECT_EQ(spawner->spawnedEnemies[i]->ID(), static_cast<int>(i) + 1);
        // The health table is indexed by the level number itself, with no shift by one.
        EXPECT_DOUBLE_EQ(spawner->spawnedEnemies.back()->health, BuiltInEnemiesHealthList()[r.level]);
        EXPECT_FALSE(game.Game().LevelEnded);
    }
}

TEST(EnemySpawner, APauseDuringTheLeadInHoldsTheNoticeAndTheFirstEnemy) {
    GameFixture game;
    BootAndStart(game, 1);
    // Two seconds fall short of the three-second lead-in, so the pause begins before the notice is
    // due.
    game.Advance(2.0);
    game.Game().IsPlayPaused = true;
    game.Advance(4.0);  // the lead-in ran out a while ago
    EXPECT_TRUE(game.Spawner()->spawnedEnemies.empty());
    EXPECT_FALSE(HasNotice(game, "Wave 1"));
    game.Game().IsPlayPaused = false;
    // The routine looks again once a second, shows the notice, and sends the first enemy after the
    // usual delay.
    const double resumed = game.Now();
    while (!HasNotice(game, "Wave 1") && game.Now() - resumed < 1.5) game.Advance(kFrame);
    // The small allowance absorbs the rounding that builds up when many frame lengths are added.
    EXPECT_LE(game.Now() - resumed, 1.0 + 1e-9);
    EXPECT_TRUE(game.Spawner()->spawnedEnemies.empty());
    game.Advance(0.5);
    EXPECT_EQ(game.Spawner()->spawnedEnemies.size(), 1u);
}

TEST(EnemySpawner, TheBossHasThreeQuartersOfAWavesHealthAndTheAdjustmentIsLogged) {
    GameFixture game;
    BootAndStart(game, 4);
    // Three seconds are enough here: the boss comes as soon as the lead-in ends, without the
    // further half second that a normal wave's first enemy takes.
    game.Advance(3.0);
    auto* spawner = game.Spawner();
    ASSERT_EQ(spawner->spawnedEnemies.size(), 1u);
    Enemy* boss = spawner->spawnedEnemies[0];
    EXPECT_TRUE(boss->IsBoss());
    EXPECT_EQ(boss->ID(), 0);
    EXPECT_DOUBLE_EQ(boss->health, 72);  // 6 x 16 x 0.75
    EXPECT_TRUE(game.log.Contains("=> DDA | LevelNumber: 4 | TotalBossHealthBeforeAI: 72"));
    EXPECT_TRUE(game.log.Contains("=> DDA | LevelNumber: 4 | TotalBossHealth==>AfterAI: 72"));

    // Health is written directly rather than through Damage, so nothing but the ratio is under
    // test: 18 of 72 is a quarter.
    boss->health = 18;
    EXPECT_FLOAT_EQ(spawner->GetRemainingEnemiesHealthRatio(), 0.25f);
    EXPECT_DOUBLE_EQ(spawner->RemainingEnemyHealth(), 18);
}

TEST(EnemySpawner, TheReducedBossHealthLastsOneComputation) {
    GameFixture game;
    game.SetLevel(4);
    ASSERT_TRUE(game.Boot());
    game.QuietRoad();
    auto* spawner = game.Spawner();
    // The request is used up by the next computation: 72 x 0.75 = 54 once, then 72 again. Anyone
    // who asks for the boss's health in between takes the reduction away from the computation that
    // follows.
    spawner->ReduceBossHeath();
    EXPECT_DOUBLE_EQ(spawner->ComputeBossHealth(), 54);
    EXPECT_DOUBLE_EQ(spawner->ComputeBossHealth(), 72);
    spawner->ReduceBossHeath();
    EXPECT_DOUBLE_EQ(spawner->GetBossHealth(), 54);  // the estimate uses it up too
    EXPECT_DOUBLE_EQ(spawner->ComputeBossHealth(), 72);
}

// The wait must be exceeded, not just reached: with an interval of 300 s, 300 s since the failure
// changes nothing and 301 s does. The step then depends on the share of health the boss had left,
// from 0.1 at 40 % down to 0.04 at 15 %, and at 10 % the factor stays at 1.
TEST(EnemySpawner, RepeatedBossFailuresLowerTheFactorOnlyAfterTheInterval) {
    struct {
        const char* what;
        int interval;
        int secondsSinceFail;
        float ratio;
        float factorAfterTwoSpawns;
    } cases[] = {
        {"interval off", -1, 10000, 0.35f, 1.0f},
        {"interval not over", 300, 300, 0.35f, 1.0f},
        {"35 % left", 300, 301, 0.35f, 1.0f - 0.07f - 0.07f},
        {"40 % left", 300, 301, 0.4f, 1.0f - 0.1f - 0.1f},
        {"25 % left", 300, 301, 0.25f, 1.0f - 0.05f - 0.05f},
        {"15 % left", 300, 301, 0.15f, 1.0f - 0.04f - 0.04f},
        {"10 % left", 300, 301, 0.1f, 1.0f},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameFixture game;
        game.SetLevel(4);
        // The analytics service's remote value sets the stored interval at every start.
        game.settings.Set("GA_BOSS_INTERVAL", std::to_string(c.interval));
        game.storage.prefs.SetFloat("LBFRHR", c.ratio);
        // The failure time is stored relative to the game's own clock, so the case does not depend
        // on the date the test runs.
        game.storage.prefs.SetInt("LBFT", game.clock.NowUtcSeconds() - c.secondsSinceFail);
        ASSERT_TRUE(game.Boot());
        game.QuietRoad();
        auto* spawner = game.Spawner();
        // Both computations lower the factor, and they do so before applying it. With 35 % left
        // the second call therefore returns 72 x 0.86, about 61.92, and not the value after one
        // step.
        spawner->ComputeBossHealth();
        double health = spawner->ComputeBossHealth();
        EXPECT_FLOAT_EQ(game.Prefs().AIHeathReduceFactor(), c.factorAfterTwoSpawns);
        // The float factor is widened as it stands. A factor written directly as a double would
        // differ by more than this comparison allows.
        EXPECT_DOUBLE_EQ(health, 72 * static_cast<double>(c.factorAfterTwoSpawns));
        // The ratio is logged whenever the interval is not negative, even if the wait is not over
        // and the factor stays as it was.
        EXPECT_EQ(game.log.Contains("==>Last fail boss remaining health ratio: "), c.interval >= 0);
    }
}

TEST(EnemySpawner, KillsDoNotCountOnAnEndedLevel) {
    GameFixture game;
    BootAndStart(game, 1);
    game.Advance(4.0);
    auto* spawner = game.Spawner();
    ASSERT_GE(spawner->spawnedEnemies.size(), 2u);
    Enemy* enemy = spawner->spawnedEnemies[0];
    int energy = game.Game().EnergyAmount();
    game.Game().LevelEnded = true;
    // A level 1 enemy has 6 health, so either hit would kill it if the level were still running.
    enemy->Damage(100, TowerRace::SingleTarget);
    enemy->Damage(100, TowerRace::SingleTarget);
    EXPECT_TRUE(enemy->Exists());
    EXPECT_EQ(spawner->spawnedEnemies[0], enemy);
    EXPECT_EQ(game.Game().EnergyAmount(), energy);
    EXPECT_EQ(game.audio.Count("enemyKill"), 0);
}

TEST(EnemySpawner, OnlyAnEnemyStillInTheWavePaysForItsKill) {
    GameFixture game;
    BootAndStart(game, 1);
    game.Advance(4.0);
    auto* spawner = game.Spawner();
    // A second enemy has to be alive, because killing the last one would pass the level and mix
    // that into the result.
    ASSERT_GE(spawner->spawnedEnemies.size(), 2u);
    Enemy* enemy = spawner->spawnedEnemies[0];
    const int energy = game.Game().EnergyAmount();
    // The second call names an enemy that has already left the wave, so the energy rises by one
    // and the sound plays once for the two calls.
    spawner->EnemyKilled(enemy);
    spawner->EnemyKilled(enemy);
    EXPECT_FALSE(enemy->Exists());
    EXPECT_EQ(game.Game().EnergyAmount(), energy + 1);
    EXPECT_EQ(game.audio.Count("enemyKill"), 1);
}

TEST(EnemySpawner, OnTheLastLevelEnemiesSurviveAtZeroHealthAndWalkOn) {
    GameFixture game;
    // The stored area has to match the level, since level 525 belongs to the eighth area.
    game.storage.prefs.SetInt("Area", 8);
    BootAndStart(game, 525);
    ASSERT_EQ(game.app->SceneName(), "Area8");
    game.Advance(3.1);
    auto* spawner = game.Spawner();
    ASSERT_EQ(spawner->spawnedEnemies.size(), 1u);
    Enemy* boss = spawner->spawnedEnemies[0];
    int energy = game.Game().EnergyAmount();
    // At about 1e30 the added 5 is lost to rounding, so this hit is worth exactly the health left.
    // The further hit of 1 is what takes the value below zero, which also shows that health is not
    // held at zero.
    boss->Damage(boss->health + 5, TowerRace::Break);
    boss->Damage(1, TowerRace::Break);
    EXPECT_LT(boss->health, 0);
    Vec2 before = boss->GetNode().WorldPosition();
    game.Advance(1.0);
    EXPECT_TRUE(boss->Exists());
    EXPECT_EQ(spawner->spawnedEnemies.size(), 1u);
    // Still moving matters as much as still existing: a boss left standing on the road would fail
    // here.
    EXPECT_GT(Distance(before, boss->GetNode().WorldPosition()), 0.5f);
    EXPECT_EQ(game.Game().EnergyAmount(), energy);
    EXPECT_FALSE(game.Game().LevelEnded);
}

TEST(EnemySpawner, KillingTheOnlyLivingEnemyPassesTheLevelWhileTheWaveGoesOn) {
    GameFixture game;
    BootAndStart(game, 1);
    // At 3.5 s the first enemy is out and the second is half a second away, so this kill empties
    // the list.
    game.Advance(3.5);
    auto* spawner = game.Spawner();
    ASSERT_EQ(spawner->spawnedEnemies.size(), 1u);
    spawner->spawnedEnemies[0]->Damage(100, TowerRace::SingleTarget);
    EXPECT_TRUE(game.Game().LevelEnded);
    // The level starts with 16 energy and the kill adds 1.
    EXPECT_EQ(game.Game().EnergyAmount(), 16 + 1);
    game.Advance(0.5);
    EXPECT_EQ(spawner->spawnedEnemies.size(), 1u);  // the wave routine is not stopped
}

TEST(EnemySpawner, DontSpawnEnemiesStopsTheWaveAndKeepsTheEnemiesThere) {
    GameFixture game;
    BootAndStart(game, 1);
    game.Advance(4.1);
    auto* spawner = game.Spawner();
    std::size_t count = spawner->spawnedEnemies.size();
    ASSERT_GE(count, 2u);
    spawner->DontSpawnEnemies();
    // Two seconds would have brought four more enemies at one every half second.
    game.Advance(2.0);
    EXPECT_EQ(spawner->spawnedEnemies.size(), count);
    // The reference is taken while the enemy lives, because it must turn false once the enemy is
    // destroyed; a plain pointer could not tell.
    EnemyRef first = spawner->spawnedEnemies[0]->Ref();
    spawner->DestroyAllEnemies();
    EXPECT_TRUE(spawner->spawnedEnemies.empty());
    EXPECT_FALSE(first);
    // Clearing the road is not a kill, so the starting 16 energy is unchanged.
    EXPECT_EQ(game.Game().EnergyAmount(), 16);
}

// --- the stored tables ----------------------------------------------------------------------------

std::string HealthWith(std::size_t level, const std::string& value) {
    // The value is parsed as JSON text, so a caller can plant a null, a string or a negative
    // number at one level while the other entries stay valid.
    nlohmann::json list = nlohmann::json::array();
    for (double h : BuiltInEnemiesHealthList()) list.push_back(h);
    std::string text = list.dump();
    auto parsed = nlohmann::json::parse(text);
    parsed[level] = nlohmann::json::parse(value);
    return parsed.dump();
}

std::string TypesWith(std::size_t level, const std::string& value) {
    nlohmann::json list = nlohmann::json::array();
    // Types are stored as their integer values, so a case can also plant a number that no type
    // has.
    for (EnemyType t : BuiltInEnemiesTypeList(false)) list.push_back(static_cast<int>(t));
    list[level] = nlohmann::json::parse(value);
    return list.dump();
}

TEST(EnemyStoredTables, UnusableStoredTablesAreRebuiltAndLogged) {
    struct {
        const char* what;
        const char* key;
        std::string stored;
    } cases[] = {
        {"health too short", "EnemiesHealthList", "[6, 6, 6]"},
        {"health not a list", "EnemiesHealthList", "{\"a\": 1}"},
        {"health not JSON", "EnemiesHealthList", "[6, 6,"},
        {"health null (NaN written out)", "EnemiesHealthList", HealthWith(10, "null")},
        {"health negative", "EnemiesHealthList", HealthWith(20, "-1")},
        {"health a string", "EnemiesHealthList", HealthWith(20, "\"40\"")},
        {"type too long", "EnemiesTypeList",
         TypesWith(0, "0").substr(0, TypesWith(0, "0").size() - 1) + ",4]"},
        {"type unknown", "EnemiesTypeList", TypesWith(40, "6")},
        {"type negative", "EnemiesTypeList", TypesWith(40, "-1")},
        {"type fractional", "EnemiesTypeList", TypesWith(40, "1.5")},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameFixture game;
        // The damaged list goes in before Boot, which is when the spawner reads it.
        game.storage.keyed.Set(c.key, c.stored);
        ASSERT_TRUE(game.Boot());
        auto* spawner = game.Spawner();
        const auto& health = BuiltInEnemiesHealthList();
        const auto& types = BuiltInEnemiesTypeList(false);
        // Both lists are compared although one was damaged, so a bad entry in one must not disturb
        // the other.
        EXPECT_EQ(spawner->EnemiesHeathList, std::vector<double>(health.begin(), health.end()));
        EXPECT_EQ(spawner->EnemiesTypeList, std::vector<EnemyType>(types.begin(), types.end()));
        EXPECT_TRUE(game.log.Contains(std::string(c.key) + " in the save store is unusable")) << c.key;
        // The rebuilt list must also be written back at full length, otherwise the next start
        // would meet the same damaged one.
        auto rewritten = nlohmann::json::parse(*game.storage.keyed.Get(c.key));
        EXPECT_EQ(rewritten.size(), kEnemyTableSize);
    }
}

TEST(EnemyStoredTables, AUsableStoredTableIsKeptUntilTheNextVersion) {
    // Level 1 holds 6 in the built-in list, so 7.5 shows which list is in use.
    std::string custom = HealthWith(1, "7.5");
    {
        GameFixture game;
        game.storage.keyed.Set("EnemiesHealthList", custom);
        game.storage.keyed.Set("EnemiesTypeList", TypesWith(1, "2"));
        ASSERT_TRUE(game.Boot());
        EXPECT_DOUBLE_EQ(game.Spawner()->EnemiesHeathList[1], 7.5);
        EXPECT_EQ(game.Spawner()->GetCurrentLevelEnemyType(1), EnemyType::Blue);
        EXPECT_FALSE(game.log.Contains("EnemiesHeathList FirstRun"));
    }
    {
        GameFixture game;
        game.storage.prefs.SetInt("VCode", 38);  // an update: built-in tables come back
        game.storage.keyed.Set("EnemiesHealthList", custom);
        ASSERT_TRUE(game.Boot());
        EXPECT_DOUBLE_EQ(game.Spawner()->EnemiesHeathList[1], 6);
        EXPECT_TRUE(game.log.Contains("EnemiesHeathList FirstRun: True"));
        EXPECT_TRUE(game.log.Contains("EnemiesTypeList FirstRun: True"));
    }
}

TEST(EnemyStoredTables, ADevBuildStoresItsOwnTypeTableOnFirstRun) {
    GameFixture game;
    game.settings.Set("MARKET_NAME", "Dev");
    ASSERT_TRUE(game.Boot(false));
    auto stored = nlohmann::json::parse(*game.storage.keyed.Get("EnemiesTypeList"));
    // Level 113 is the first trial level of the dev table and 112 lies just before it, so the pair
    // also catches a table shifted by one.
    EXPECT_EQ(stored[113], static_cast<int>(EnemyType::Shield));
    EXPECT_EQ(stored[112], static_cast<int>(BuiltInEnemiesTypeList(false)[112]));
}

}  // namespace
}  // namespace bv
