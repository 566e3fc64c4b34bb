/*
 * Runs a whole game on simulated time and checks how a level is won, lost, replayed or followed by
 * the next one. The usual path is to store progress, boot, advance to a chosen moment and then
 * report the result through LevelFailed, LevelPassed or FightBoss, or let the enemies bring it
 * about. What happened is read back from the game's level number, the stored preferences, the
 * scene's nodes and the recorded sounds and analytics events. Timing carries much of the meaning,
 * because restarts and wave starts are delayed routines that move only when the test advances the
 * game.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/GameCanvasUIManager.h"
#include "board/TowerManager.h"
#include "enemies/Enemy.h"
#include "enemies/EnemySpawner.h"
#include "platform/Node.h"
#include "support/GameFixture.h"

namespace bv {
namespace {

using testing::GameFixture;

// One frame at 60 Hz. Added to a wait, it steps just past the moment a delayed routine is due, so
// a check does not sit on the boundary.
constexpr double kFrame = 1.0 / 60;

// A returning player at a level, with the highest level passed so far.
void BootAt(GameFixture& game, int level, int lastPassed) {
    // The level and the preferences go in before Boot, so the game starts from them as from a
    // saved profile.
    game.SetLevel(level);
    game.storage.prefs.SetInt("LPlevel", lastPassed);
    // The boss fight has been introduced before: its first-time hint would hold the level loop.
    game.storage.prefs.SetInt("BsF8In", 1);
    // A fatal assertion needs a function returning void, and it ends only this helper, not the
    // calling test.
    ASSERT_TRUE(game.Boot()) << game.bootError;
    game.Advance(kFrame);
}

// Copies the matching events in recorded order, so back() is the latest of its kind. The result is
// a copy: events sent later appear only after another call.
std::vector<nlohmann::ordered_json> Events(GameFixture& game, const std::string& kind) {
    std::vector<nlohmann::ordered_json> out;
    for (auto& e : game.analytics.Events())
        if (e["service"] == "GameAnalytics" && e["kind"] == kind) out.push_back(e);
    return out;
}

// A loss drops one level, but not below the round's first: 6 goes to 5, while 5, 49 and 51 stay.
// Losing a boss (4 or 50) goes back one level and marks that boss as pending. Level 3 depends on
// history: with 2 as the last level passed it falls to 2, with 3 it stays at 3.
TEST(LevelFallBack, ALossSendsTheGameBackByTheRulesOfTheRound) {
    struct {
        const char* what;
        int level;
        int lastPassed;
        int after;
        bool bossPending;
    } cases[] = {
        {"first level of the game", 1, 0, 1, false},
        {"second level", 2, 1, 1, false},
        {"level before a boss, never passed", 3, 2, 2, false},
        {"level before a boss, passed before", 3, 3, 3, false},
        {"the first boss", 4, 3, 3, true},
        {"first level of round 2", 5, 4, 5, false},
        {"a normal level in round 2", 6, 5, 5, false},
        {"first level of the last round", 49, 48, 49, false},
        {"the area's last level", 50, 49, 49, true},
        {"first level of area 2", 51, 50, 51, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new game for each row keeps stored progress and recorded events from leaking into the
        // next.
        GameFixture game;
        BootAt(game, c.level, c.lastPassed);
        game.Advance(5.0);  // the wave is under way
        // LevelFailed is ignored once a level has ended, so the row would prove nothing if this
        // did not hold.
        ASSERT_FALSE(game.Game().LevelEnded);
        game.Game().LevelFailed();
        EXPECT_EQ(game.Game().currentLevelNumber, c.after);
        EXPECT_EQ(game.Prefs().CurrentLevel(), c.after);
        EXPECT_EQ(game.Prefs().BossLevelFailed(), c.bossPending);
        if (c.bossPending) {
            EXPECT_EQ(game.Prefs().FailedBossLevelNumber(), c.level);
        }
        // The event must name the level that was lost, not the one fallen back to. For level 3
        // passed before, 3 < 3 is false and no Fail is expected; in the other rows the last passed
        // level is one lower and exactly one is.
        int fails = 0;
        for (auto& e : Events(game, "progression"))
            fails += e["status"] == "Fail" && e["progression"] == "Level " + std::to_string(c.level);
        EXPECT_EQ(fails, c.lastPassed < c.level ? 1 : 0);  // only a level never passed reports its loss
        // The fallen-back level starts again after a second.
        EXPECT_TRUE(game.Game().LevelEnded == false);
        game.Advance(1.0);
        // The fight button follows the pending flag once the restart's second is over: shown after
        // losing 4 or 50, hidden in the other rows.
        EXPECT_EQ(game.Find("fightBossButton")->ActiveSelf(), c.bossPending);
    }
}

TEST(LevelFallBack, ALossIsReportedOnceWithItsNoticeShakeSoundAndEnergyFlows) {
    GameFixture game;
    BootAt(game, 6, 5);
    game.Advance(5.0);
    // A known amount of spent energy, so the Sink event sent with the loss can be checked for
    // exactly 8.
    game.Game().GamePlaySinkEnergy = 8;
    game.Game().LevelFailed();
    EXPECT_EQ(game.Game().currentLevelNumber, 5);

    // The notice is recognised by its style and text among the canvas children, wherever it stands
    // in their order.
    bool noticed = false;
    for (auto& child : game.Find("Canvas")->Children())
        noticed |= child->style == "notice" && child->text->text == "Boom";
    EXPECT_TRUE(noticed);
    EXPECT_EQ(game.audio.Count("levelFailed"), 1);
    EXPECT_EQ(game.audio.played.back().first, "highAudioSource");
    // The shake moves the camera within a frame of the loss and must have put it back at zero 0.4
    // s later.
    game.Advance(kFrame);
    EXPECT_NE(game.GetWorld().MainCamera().shake, (Vec2{0, 0}));
    game.Advance(0.4);
    EXPECT_EQ(game.GetWorld().MainCamera().shake, (Vec2{0, 0}));

    auto resources = Events(game, "resource");
    // Guards the size() - 2 below, which would wrap round on an unsigned size if fewer than two
    // events were recorded.
    ASSERT_GE(resources.size(), 2u);
    EXPECT_EQ(resources[resources.size() - 2]["flow"], "Source");
    EXPECT_EQ(resources.back()["flow"], "Sink");
    EXPECT_EQ(resources.back()["amount"], 8);
    EXPECT_EQ(resources.back()["itemType"], "GamePlay");
    // The flows are booked on level 6, where the energy was earned and spent, although the current
    // level is already 5.
    EXPECT_EQ(resources.back()["itemId"], "6");
}

TEST(LevelFallBack, ALossReportedWhileTheLevelHasEndedIsIgnored) {
    GameFixture game;
    BootAt(game, 6, 5);
    game.Advance(5.0);
    // The pass ends the level first, so the loss that follows must leave no sound and no pending
    // boss, and the game still moves on to 7 after its second.
    game.Game().LevelPassed();
    game.Game().LevelFailed();
    EXPECT_EQ(game.audio.Count("levelFailed"), 0);
    EXPECT_FALSE(game.Prefs().BossLevelFailed());
    game.Advance(1.0 + kFrame);
    EXPECT_EQ(game.Game().currentLevelNumber, 7);
}

TEST(LevelLoop, AnEnemyReachingTheEndOfTheRoadLosesTheLevel) {
    GameFixture game;
    BootAt(game, 2, 1);
    // Bounds the loop at about 3600 frames, or 60 s of game time, so a level that is never lost
    // fails the checks instead of hanging.
    int guard = 0;
    while (game.Game().currentLevelNumber == 2 && ++guard < 60 * 60) game.Advance(kFrame);
    EXPECT_EQ(game.Game().currentLevelNumber, 1);
    EXPECT_TRUE(game.log.Contains("ENEMY ZONE"));
    EXPECT_TRUE(game.Spawner()->spawnedEnemies.empty());
    // About the road's length at walking speed after the first enemy set off.
    EXPECT_GT(game.Now(), 30);
    EXPECT_LT(game.Now(), 45);
}

TEST(LevelLoop, TwoEnemiesReachingTheEndInOneStepLoseTheLevelOnce) {
    GameFixture game;
    BootAt(game, 3, 2);
    game.QuietRoad();
    // Both enemies stand on the road's last point, so a single frame brings both to the end.
    // Handling each as a loss of its own would take the game from 3 to 2 and on to 1.
    const Vec2 end = game.Spawner()->Road.back();
    game.MakeEnemy("Purple", 100, 1, end);
    game.MakeEnemy("Purple", 100, 2, end);
    game.Advance(kFrame);
    EXPECT_EQ(game.Game().currentLevelNumber, 2) << "one fall-back, not two";
    EXPECT_EQ(Events(game, "progression").back()["status"], "Fail");
    int fails = 0;
    for (const auto& e : Events(game, "progression")) fails += e["status"] == "Fail";
    EXPECT_EQ(fails, 1);
    EXPECT_TRUE(game.Spawner()->spawnedEnemies.empty());
}

TEST(LevelLoop, ClearingTheWavePassesAndMovesOnAfterASecond) {
    GameFixture game;
    BootAt(game, 1, 0);
    // 12 s in all: one second before the level starts, three more before the wave, and half a
    // second for each of its 16 enemies.
    game.Advance(1.0 + 3.0 + 0.5 * 16);
    auto* spawner = game.Spawner();
    ASSERT_EQ(spawner->spawnedEnemies.size(), 16u);
    // A kill takes the enemy out of this list, so the loop asks for the front again each time
    // instead of iterating over a list that shrinks.
    while (!spawner->spawnedEnemies.empty())
        spawner->spawnedEnemies.front()->Damage(1000, TowerRace::SingleTarget);
    EXPECT_TRUE(game.Game().LevelEnded);
    // The 16 energy a new game starts with, plus one for each of the 16 kills.
    EXPECT_EQ(game.Game().EnergyAmount(), 16 + 16);
    EXPECT_EQ(game.Game().GamePlaySourceEnergy, 16);
    game.Game().LevelPassed();  // ignored: already ended
    game.Advance(1.0 + kFrame);
    EXPECT_EQ(game.Game().currentLevelNumber, 2);
    EXPECT_EQ(game.Prefs().LastPassedLevel(), 1);
    EXPECT_FALSE(game.Game().LevelEnded);
    // Level 2 is current by now, but its own Start event is still about a second away, so the
    // Complete of level 1 is the last one recorded.
    auto progression = Events(game, "progression");
    ASSERT_GE(progression.size(), 2u);
    EXPECT_EQ(progression[progression.size() - 1]["status"], "Complete");
    EXPECT_EQ(progression[progression.size() - 1]["progression"], "Level 1");
}

TEST(LevelLoop, KillRewardsFollowTheLevelKindAndTheEnergyBooster) {
    struct {
        int level;
        int reward;
    } cases[] = {{1, 2}, {4, 2 * 10 * 4}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.level);
        GameFixture game;
        // A running energy booster: its end lies ahead, so the game starts with the doubled reward.
        game.storage.prefs.SetInt("EngMul", 2);
        game.storage.prefs.SetInt("En2", game.clock.NowUtcSeconds() + 900);
        BootAt(game, c.level, c.level - 1);
        game.QuietRoad();
        // Read just before the kill, so the check measures the reward alone, whatever the player
        // started with.
        int energy = game.Game().EnergyAmount();
        game.MakeEnemy("Purple", 5, 1, Vec2{0, 3});
        // Only this enemy dies, from 10 damage against the 5 it was made with. The first stays
        // alive, so the road is not empty and the wave does not count as cleared.
        game.MakeEnemy("Purple", 5, 2, Vec2{1, 3})->Damage(10, TowerRace::Break);
        EXPECT_EQ(game.Game().EnergyAmount(), energy + c.reward);
        EXPECT_EQ(game.Game().GamePlaySourceEnergy, c.reward);
        // The reward text is found by its content, "2" or "80", and must float 0.3 units above the
        // energy counter.
        Node* reward = nullptr;
        for (auto& child : game.Find("Canvas")->Children())
            if (child->style == "floatingText" && child->text->text == std::to_string(c.reward))
                reward = child.get();
        ASSERT_NE(reward, nullptr);
        Vec2 energyText = game.Find("energyText")->WorldPosition();
        EXPECT_FLOAT_EQ(reward->WorldPosition().y, energyText.y + 0.3f);
        EXPECT_EQ(reward->text->color, (Color{0.15f, 0.45f, 0, 1}));
    }
}

TEST(PendingBoss, TheLevelBeforeALostBossIsReplayedUntilThePlayerFightsIt) {
    GameFixture game;
    BootAt(game, 4, 3);
    game.Advance(5.0);
    game.Game().LevelFailed();
    ASSERT_EQ(game.Game().currentLevelNumber, 3);
    ASSERT_TRUE(game.Prefs().BossLevelFailed());

    // Level 3 is played and passed: the pending boss keeps it at 3.
    game.Advance(1.0 + kFrame);
    EXPECT_TRUE(game.Find("fightBossButton")->ActiveSelf());
    game.Advance(4.0);
    game.Game().LevelPassed();
    game.Advance(1.0 + kFrame);
    EXPECT_EQ(game.Game().currentLevelNumber, 3);
    EXPECT_FALSE(game.Game().LevelEnded);

    // A loss after having passed it keeps it too.
    game.Advance(5.0);
    game.Game().LevelFailed();
    EXPECT_EQ(game.Game().currentLevelNumber, 3);

    // The fight: the boss level begins after 0.6 + 0.4 s, and its start after another second.
    game.Advance(2.0);
    // Taken before the request, so the whole delay can be checked at the end: 0.6 + 0.4 + 1.0 s,
    // give or take two frames.
    const double pressed = game.Now();
    game.Game().FightBoss();
    EXPECT_FALSE(game.Find("fightBossButton")->ActiveSelf());
    // The level number changes at once, but the pending flag stays set until the boss level really
    // begins a second later.
    EXPECT_EQ(game.Game().currentLevelNumber, 4);
    auto* spawner = game.Spawner();
    game.Advance(0.6);
    EXPECT_TRUE(spawner->spawnedEnemies.empty());
    EXPECT_TRUE(game.Prefs().BossLevelFailed());
    game.Advance(0.4 + kFrame);
    EXPECT_FALSE(game.Prefs().BossLevelFailed());
    // Counting first shows that the next second adds exactly one event, the boss level's Start.
    std::size_t startsBefore = Events(game, "progression").size();
    game.Advance(1.0);
    auto progression = Events(game, "progression");
    ASSERT_EQ(progression.size(), startsBefore + 1);
    EXPECT_EQ(progression.back()["status"], "Start");
    EXPECT_EQ(progression.back()["progression"], "Level 4");
    EXPECT_NEAR(game.Now() - pressed, 2.0, 2 * kFrame);
    game.Advance(3.0);
    ASSERT_EQ(spawner->spawnedEnemies.size(), 1u);
    EXPECT_TRUE(spawner->spawnedEnemies[0]->IsBoss());
}

TEST(PendingBoss, AFightRequestedDuringAStartLetsTheStartStandDown) {
    GameFixture game;
    BootAt(game, 4, 3);
    game.Advance(5.0);
    game.Game().LevelFailed();  // back to 3, its start routine now waits its second
    game.Game().FightBoss();
    game.Advance(1.0 + kFrame);  // the level-3 start routine finds the request and stops
    EXPECT_FALSE(game.Game().fightBossButtonClicked);
    EXPECT_EQ(game.Game().currentLevelNumber, 4);
    // Another second for the boss level's start and three before its wave. Exactly one enemy, the
    // boss, shows that the level 3 routine did not send out its own wave as well.
    game.Advance(1.0 + 3.0);
    ASSERT_EQ(game.Spawner()->spawnedEnemies.size(), 1u);
    EXPECT_TRUE(game.Spawner()->spawnedEnemies[0]->IsBoss());
}

TEST(PendingBoss, APassedBossGivesItsChestPauseFromLevelEightOn) {
    struct {
        int level;
        // Seconds from the boss's death to the next level: one for level 4, three for level 8,
        // where the chest pause applies.
        double nextStart;
    } cases[] = {{4, 1.0}, {8, 3.0}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.level);
        GameFixture game;
        // Both values differ from the 1 and 0 expected after the win, so the checks below prove a
        // reset and not a default.
        game.storage.prefs.SetFloat("AIHRF", 0.8f);
        game.storage.prefs.SetFloat("LBFRHR", 0.3f);
        BootAt(game, c.level, c.level - 1);
        game.Advance(4.5);
        ASSERT_EQ(game.Spawner()->spawnedEnemies.size(), 1u);
        game.Spawner()->spawnedEnemies[0]->Damage(1e9, TowerRace::Break);
        EXPECT_FLOAT_EQ(game.Prefs().AIHeathReduceFactor(), 1.0f);
        EXPECT_FLOAT_EQ(game.Prefs().LastBossFailRemainigHealthRatio(), 0.0f);
        EXPECT_EQ(game.audio.Count("levelPassed"), 1);
        // Brackets the change: two frames before it is due the level is unchanged, and one frame
        // after it is due the next level is current. For level 8 that is about 2.97 s and 3.02 s.
        game.Advance(c.nextStart - 2 * kFrame);
        EXPECT_EQ(game.Game().currentLevelNumber, c.level);
        game.Advance(3 * kFrame);
        EXPECT_EQ(game.Game().currentLevelNumber, c.level + 1);
        EXPECT_FALSE(game.Game().LevelEnded);
    }
}

TEST(PendingBoss, ALostBossRecordsItsRemainingHealthAndStartsAReliefPeriod) {
    GameFixture game;
    BootAt(game, 4, 3);
    game.Advance(4.5);
    Enemy* boss = game.Spawner()->spawnedEnemies.at(0);
    // The boss has 72 health here, so 43.2 damage leaves 28.8, the ratio of 0.4 expected below.
    boss->Damage(72 * 0.6, TowerRace::Break);
    game.Game().LevelFailed();
    EXPECT_FLOAT_EQ(game.Prefs().LastBossFailRemainigHealthRatio(), 0.4f);
    EXPECT_EQ(game.Prefs().LastBossFailTimestamp(), game.clock.NowUtcSeconds());

    // A second loss inside the period keeps the first time.
    const int first = game.Prefs().LastBossFailTimestamp();
    // Moves the UTC clock on, so a second loss that overwrote the stored time would show up as a
    // different value.
    game.clock.AdvanceSeconds(100);
    game.Game().FightBoss();
    game.Advance(2.0 + 3.5);
    game.Game().LevelFailed();
    EXPECT_EQ(game.Prefs().LastBossFailTimestamp(), first);
}

TEST(LevelStrip, BoxesNumberTheRoundAndLightTheCurrentLevel) {
    struct {
        // A full round fills four boxes: level 6 belongs to 5 to 8 and lights index 1. The last
        // round has only 49 and 50, which take the two right-hand boxes, so 49 lights index 2. The
        // empty strings stand for hidden boxes and are not compared.
        int level;
        std::vector<bool> shown;
        std::vector<std::string> numbers;
        int lit;
    } cases[] = {
        {6, {true, true, true, true}, {"5", "6", "7", "8"}, 1},
        {49, {false, false, true, true}, {"", "", "49", "50"}, 2},
        {51, {true, true, true, true}, {"51", "52", "53", "54"}, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.level);
        GameFixture game;
        BootAt(game, c.level, c.level - 1);
        for (int j = 0; j < 4; ++j) {
            Node* box = game.Find("levelBox" + std::to_string(j));
            Node* text = game.Find("levelBoxText" + std::to_string(j));
            EXPECT_EQ(box->ActiveSelf(), c.shown[j]) << j;
            if (!c.shown[j]) continue;
            EXPECT_EQ(text->text->text, c.numbers[j]) << j;
            EXPECT_FLOAT_EQ(text->WorldAlpha(), j == c.lit ? 1.0f : 0.43f) << j;
        }
        // The bar shows progress through the area's 50 levels, so level 6 fills 0.12 of it and
        // level 49 fills 0.98.
        float inArea = static_cast<float>(game.Game().CurrentLevelNumberInArea);
        EXPECT_FLOAT_EQ(game.Find("levelProgressBar")->image->fill, inArea / 50);
    }
    // Level 6 of area 1 is Purple, level 34 Green: the box follows the level's enemy.
    GameFixture game;
    // Level 34 is second in the round 33 to 36, so box 1 is the lit one and takes the enemy's
    // colour, while box 0 keeps the general sprite.
    BootAt(game, 34, 33);
    EXPECT_EQ(game.Find("levelBox1")->image->sprite, "ui/levelBox/green");
    EXPECT_EQ(game.Find("levelBox0")->image->sprite, "ui/levelBox/general");
}

TEST(PendingBoss, TheFightHintAppearsOnceTheFiringTowersCanBeatTheBoss) {
    GameFixture game;
    BootAt(game, 4, 3);
    game.Advance(5.0);
    game.Game().LevelFailed();
    game.Advance(1.0 + kFrame);  // the replayed level 3 has started and checked
    EXPECT_FALSE(game.Game().ShowFightBossTutorial) << "no towers firing";

    auto* towers = game.Get<TowerManager>();
    auto* canvas = game.Get<GameCanvasUIManager>();
    ASSERT_TRUE(towers && canvas && !canvas->fireArea.empty());
    towers->TowerInstantiator(*canvas->fireArea[0], 12, towers->GetActiveTower(TowerRace::SingleTarget), true,
                              false, false);
    const double power = towers->GetPowerOfTowersInFirePosition();
    const double boss = game.Spawner()->GetBossHealth(4);
    // Checks the precondition before the hint is asked for: three times the firing power must
    // exceed 80 % of the boss's health. For a boss with 72 health the power would have to be above
    // 19.2.
    ASSERT_GT(power * 3, boss * 0.8) << "a level-12 tower out-shoots the first boss";
    game.Game().CheckForFightBossTutorial();
    EXPECT_TRUE(game.Game().ShowFightBossTutorial);

    // Once the player has seen the hint, the same check has to switch it off again, although the
    // towers are still strong enough.
    game.Game().BossFightHasShownToUser = true;
    game.Game().CheckForFightBossTutorial();
    EXPECT_FALSE(game.Game().ShowFightBossTutorial);
}

}  // namespace
}  // namespace bv
