#pragma once

// What a benchmarked game runs on: in-memory stores, a clock moved by hand, a fixed seed, the
// shipped assets and no sound, on a profile of a player who already played this version (so the
// boot goes straight to the level, without the first-run or update steps).

#include "backend/native/FileAssets.h"
#include "platform/Analytics.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/MemoryStores.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "session/GameApp.h"

namespace bv::bench {

struct BenchServices {
    Log log;
    ManualClock clock;
    Random random{1};
    MemoryStorage storage;
    Settings settings;
    FileAssets assets{BRIMVALE_DEFAULT_ASSETS};
    RecordingAnalytics analytics;
    NullAudio audio;

    // A returning player past the first lesson, which would hold the waves.
    BenchServices() {
        storage.prefs.SetInt("VCode", 39);
        storage.prefs.SetInt("TutStep", 43);
    }
    BenchServices(const BenchServices&) = delete;
    BenchServices& operator=(const BenchServices&) = delete;

    GameServices Services() {
        return GameServices{log, clock, random, storage, settings, assets, analytics, audio};
    }
};

}  // namespace bv::bench
