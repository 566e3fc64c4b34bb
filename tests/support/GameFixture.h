#pragma once

// A whole game on in-memory stores and a virtual clock, for tests that need the scene and its
// managers. Header-only so any test folder can use it.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "backend/native/FileAssets.h"
#include "backend/native/SettingsFiles.h"
#include "platform/MemoryStores.h"
#include "session/GameApp.h"
#include "session/GameManager.h"

namespace bv::testing {

class GameFixture : public ::testing::Test {
protected:
    Log log;
    ManualClock clock{1767225600};
    Random random{1};
    MemoryStorage storage;
    Settings settings;
    FileAssets assets{std::string(BRIMVALE_SOURCE_DIR) + "/assets"};
    RecordingAnalytics analytics;
    NullAudio audio;
    std::unique_ptr<GameApp> app;

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(LoadSettingsFile(std::string(BRIMVALE_SOURCE_DIR) + "/assets/settings.json", true, settings, &error))
            << error;
    }
    void TearDown() override { app.reset(); }

    // Builds the game (as a start of the program) on the current stores.
    void Boot() {
        app.reset();
        app = std::make_unique<GameApp>(GameServices{log, clock, random, storage, settings, assets, analytics, audio});
        std::string error;
        ASSERT_TRUE(app->Boot(&error)) << error;
    }
    // Runs frames of 1/60 s; the wall clock moves with game time.
    void Advance(double seconds) {
        Ticks left = SecondsToTicks(seconds);
        while (left > 0) {
            Ticks dt = std::min(left, kSimFrame);
            clock.AdvanceTicks(dt);
            app->Frame(dt);
            left -= dt;
        }
    }
    GameManager& Game() { return *app->Game(); }
    PrefStore& Prefs() { return storage.prefs; }
};

}  // namespace bv::testing
