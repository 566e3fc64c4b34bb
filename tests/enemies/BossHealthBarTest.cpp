/*
 * Drives a boss through spawning, damage, death and wave removal and checks the bar that shows its
 * health. Boot picks the level, starts the game and looks up the bar with its fill and label; the
 * tests then change the enemies and call Frame before they read the bar, because it is refreshed
 * once at a frame's end and not by the hit itself. The second test uses the boss that its level
 * brings, in two languages.
 */
#include <gtest/gtest.h>

#include <string>

#include "enemies/Enemy.h"
#include "enemies/EnemySpawner.h"
#include "platform/Localization.h"
#include "platform/Node.h"
#include "session/GameManager.h"
#include "support/GameFixture.h"

namespace bv {
namespace {

using testing::GameFixture;

class BossHealthBar : public ::testing::Test {
  protected:
    void Boot(int level) {
        game.SetLevel(level);
        ASSERT_TRUE(game.Boot()) << game.bootError;
        // These pointers belong to the node tree of the game just booted, so every Boot looks them
        // up again.
        bar = game.Find("bossHealthBar");
        ASSERT_NE(bar, nullptr);
        fill = bar->Find("bossHealthFill");
        label = bar->Find("bossHealthLabel");
        ASSERT_TRUE(fill && label);
    }
    void Frame() { game.Advance(1.0 / 60); }
    bool Shown() { return bar->ActiveInHierarchy(); }

    GameFixture game;
    Node* bar = nullptr;
    Node* fill = nullptr;
    Node* label = nullptr;
};

TEST_F(BossHealthBar, ShowsWhileTheBossWalksFilledToItsHealthAndWritesOnceAFrame) {
    Boot(1);
    game.QuietRoad();
    game.MakeEnemy("Purple", 100, 1, Vec2{0, 3});
    Frame();
    EXPECT_FALSE(Shown()) << "no bar for an ordinary enemy";

    Enemy* boss = game.MakeEnemy("Boss", 1000, 0, Vec2{1, 3});
    ASSERT_TRUE(boss && boss->IsBoss());
    Frame();
    ASSERT_TRUE(Shown());
    EXPECT_FLOAT_EQ(fill->image->fill, 1.0f);
    EXPECT_EQ(label->DisplayText(&game.app->Loc()), "Boss 100%");

    // The hits only lower the health; the bar's node is written once, in the frame's end.
    const unsigned before = fill->revision;
    // Three hits of 100 leave 700 of 1000, so one write takes the fill straight from 1.0 to 0.7; a
    // write per hit would raise the revision by three.
    for (int i = 0; i < 3; ++i) boss->Damage(100, TowerRace::Poison);
    EXPECT_EQ(fill->revision, before);
    Frame();
    EXPECT_EQ(fill->revision, before + 1);
    EXPECT_FLOAT_EQ(fill->image->fill, 0.7f);
    EXPECT_EQ(label->DisplayText(&game.app->Loc()), "Boss 70%");
    Frame();
    EXPECT_EQ(fill->revision, before + 1) << "no hit, no write";

    // This leaves 0.5 of 1000 health, a share of 0.05 %, which the label shows as 1 %.
    boss->Damage(699.5, TowerRace::Splash);
    Frame();
    EXPECT_EQ(label->DisplayText(&game.app->Loc()), "Boss 1%") << "a boss still standing never reads 0 %";
    boss->Damage(1, TowerRace::Splash);
    EXPECT_FALSE(boss->Exists());
    Frame();
    EXPECT_FALSE(Shown()) << "killed";

    // A boss cleared with its wave takes its bar with it.
    game.MakeEnemy("Boss", 500, 0, Vec2{1, 3});
    Frame();
    ASSERT_TRUE(Shown());
    EXPECT_FLOAT_EQ(fill->image->fill, 1.0f) << "a new boss starts full";
    game.Spawner()->DestroyAllEnemies();
    Frame();
    EXPECT_FALSE(Shown());
}

TEST_F(BossHealthBar, ABossLevelShowsItOnceTheBossIsOnTheRoadInEitherLanguage) {
    for (const char* language : {"en", "fa"}) {
        SCOPED_TRACE(language);
        Boot(8);
        game.app->Loc().SetLanguage(language);
        ASSERT_EQ(game.Game().CurrentLevelType(), LevelType::Boss);
        EXPECT_FALSE(Shown());
        // No enemy is made by hand here: the boss counted below comes from the level itself within
        // these five seconds.
        game.Advance(5);
        ASSERT_EQ(game.Spawner()->spawnedEnemies.size(), 1u);
        EXPECT_TRUE(Shown());
        EXPECT_GT(fill->image->fill, 0.0f);
        const std::string boss = game.app->Loc().Get("Boss");
        EXPECT_EQ(boss, std::string(language) == "fa" ? "رئیس" : "Boss");
        // rfind with position 0 matches only at the start, so the label must begin with the
        // translated name and a space, whatever the percentage is.
        EXPECT_EQ(label->DisplayText(&game.app->Loc()).rfind(boss + " ", 0), 0u);
    }
}

}  // namespace
}  // namespace bv
