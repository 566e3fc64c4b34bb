#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppHost.h"
#include "backend/ScratchFolder.h"
#include "backend/native/SqliteProfileStorage.h"
#include "context/SceneContext.h"
#include "enemies/Enemy.h"
#include "enemies/EnemySpawner.h"
#include "platform/Node.h"
#include "platform/Routine.h"

namespace bv {
namespace {

Routine Ticker(int& ticks) {
    for (;;) {
        co_await Wait(0.1);
        ++ticks;
    }
}

// What runs with game time: the world's clock and frame count, the wave on the road, a routine
// waiting on game time and a tween.
struct Motion {
    double gameTime;
    std::uint64_t frames;
    std::vector<Vec2> enemies;
    int ticks;
    float tween;
};

// The simulator's host on the profile of a player past the first lesson (which would hold the
// wave), with the first wave under way.
class AppPause : public ::testing::Test {
  protected:
    void SetUp() override {
        options_.profile = folder_.Path().string();
        options_.seed = 1;
        host_ = std::make_unique<AppHost>(options_, true);
        std::string error;
        ASSERT_TRUE(host_->Start(&error)) << error;
        host_->App().Prefs().SetTutorialStep(43);
        ASSERT_TRUE(host_->Restart(&error)) << error;
        ASSERT_TRUE(host_->PlayIntoArea(&error)) << error;
        host_->Advance(6);
        World& world = host_->App().GetWorld();
        world.Routines().Start(Ticker(ticks_));
        world.Tweening().Custom(100, [this](float t) { tween_ = t; });
        host_->Advance(0.5);
        ASSERT_FALSE(Now().enemies.empty()) << "the wave should be on the road";
    }

    Motion Now() {
        World& world = host_->App().GetWorld();
        Motion m{world.TimeSeconds(), world.FrameCount(), {}, ticks_, tween_};
        for (const Enemy* e : host_->App().Scene()->spawner.spawnedEnemies)
            if (e->Exists()) m.enemies.push_back(e->GetNode().WorldPosition());
        return m;
    }
    std::int64_t WallClock() { return host_->App().Services().clock.NowUtcSeconds(); }

    testing::ScratchFolder folder_{"pause"};
    CommandLine options_;
    std::unique_ptr<AppHost> host_;
    int ticks_ = 0;
    float tween_ = 0;
};

TEST_F(AppPause, NothingRunsWhilePausedButTheWallClock) {
    GameApp& app = host_->App();
    app.Resume();  // without a pause: nothing changes
    Motion before = Now();
    std::int64_t wall = WallClock();
    app.Pause();
    app.Pause();
    EXPECT_TRUE(app.IsPaused());
    host_->Advance(5);
    host_->Frame(kSimFrame);
    host_->MoveWallClock(60);
    Motion paused = Now();
    EXPECT_EQ(paused.gameTime, before.gameTime);
    EXPECT_EQ(paused.frames, before.frames);
    EXPECT_EQ(paused.enemies, before.enemies);
    EXPECT_EQ(paused.ticks, before.ticks);
    EXPECT_EQ(paused.tween, before.tween);
    // Boosters, the free chest and the idle reward count in wall-clock seconds: they run on.
    EXPECT_EQ(WallClock(), wall + 5 + 60);

    app.Resume();
    EXPECT_FALSE(app.IsPaused());
    host_->Advance(1);
    Motion resumed = Now();
    EXPECT_NEAR(resumed.gameTime, before.gameTime + 1, 1e-9);
    EXPECT_EQ(resumed.frames, before.frames + 60);
    EXPECT_NE(resumed.enemies, before.enemies);
    EXPECT_GE(resumed.ticks, before.ticks + 9);
    EXPECT_GT(resumed.tween, before.tween);
    EXPECT_EQ(WallClock(), wall + 5 + 60 + 1);
}

TEST_F(AppPause, WhatIsWrittenWhilePausedIsOnDiskAfterQuit) {
    GameApp& app = host_->App();
    app.Pause();
    app.Prefs().SetPlayerUsername("Roya");
    host_->Advance(1);  // no frame, so no end-of-frame commit
    app.Quit();
    auto storage =
        SqliteProfileStorage::Open(folder_.Path().string(), host_->GetSettings().GetString("PREFS_PASSWORD"),
                                   host_->GetSettings().GetString("PREFS_SALT"), host_->GetLog(), nullptr);
    ASSERT_NE(storage, nullptr);
    EXPECT_EQ(storage->Prefs().GetString("PUN"), std::optional<std::string>("Roya"));
}

}  // namespace
}  // namespace bv
