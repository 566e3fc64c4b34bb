#pragma once

// A whole game on in-memory stores, driven frame by frame on virtual clocks, for tests that need
// the scene's managers working together. Header-only so any test folder can use it.

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "backend/native/FileAssets.h"
#include "backend/native/SettingsFiles.h"
#include "board/GameCanvasUIManager.h"
#include "board/PositionManager.h"
#include "board/TowerManager.h"
#include "cards/CardManager.h"
#include "cards/CardScreens.h"
#include "cards/ChestManager.h"
#include "context/AppContext.h"
#include "context/SceneContext.h"
#include "economy_ui/AudioManager.h"
#include "economy_ui/HudView.h"
#include "economy_ui/UIHelper.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyMove.h"
#include "enemies/EnemySpawner.h"
#include "platform/Analytics.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/MemoryStores.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "session/CameraShake.h"
#include "session/GameApp.h"
#include "session/GameManager.h"

namespace bv::testing {

// Remembers every clip played, with its source.
class RecordingAudio final : public AudioOutput {
  public:
    void Play(const std::string& source, const std::string& clip, bool) override {
        played.emplace_back(source, clip);
    }
    void Stop(const std::string&) override {}
    void SetGroupVolumeDb(const std::string&, float) override {}
    int Count(const std::string& clip) const {
        int n = 0;
        for (auto& p : played) n += p.second == clip;
        return n;
    }
    std::vector<std::pair<std::string, std::string>> played;
};

class GameFixture {
  public:
    // Starts from the shipped settings, as the programs do.
    GameFixture() : assets(BRIMVALE_SOURCE_DIR "/assets") {
        std::string error;
        shippedSettingsRead =
            LoadSettingsFile(BRIMVALE_SOURCE_DIR "/assets/settings.json", true, settings, &error);
    }
    ~GameFixture() { app.reset(); }

    // Set preferences before booting, as a returning player's profile would hold them. The stored
    // version code is the build's unless the test says otherwise, so the first-run rebuilds and the
    // update reward stay out of the way.
    void SetLevel(int level) { storage.prefs.SetInt("CL", level); }

    // Booting again starts the program anew on the same stores, in the stored level's area.
    bool Boot(bool asReturningPlayer = true) { return Start(asReturningPlayer, false); }
    // As the programs start: the loader, then the map (the scene changes run with the frames).
    bool BootFromLoader(bool asReturningPlayer = true) { return Start(asReturningPlayer, true); }

    bool Start(bool asReturningPlayer, bool fromLoader) {
        app.reset();
        if (asReturningPlayer && !storage.prefs.HasKey("VCode")) storage.prefs.SetInt("VCode", 39);
        // ... and past the first lesson, unless the test says otherwise: the tutorial holds play.
        if (asReturningPlayer && !storage.prefs.HasKey("TutStep")) storage.prefs.SetInt("TutStep", 43);
        GameServices services{log, clock, random, storage, settings, assets, analytics, audio};
        services.billing = billing;
        services.adNetwork = adNetwork;
        services.ads = ads;
        services.links = links;
        services.display = display;
        services.http = http;
        services.firebase = firebase;
        services.leaderboard = leaderboard;
        app = std::make_unique<GameApp>(services);
        std::string error;
        bootError.clear();
        if (!(fromLoader ? app->Boot(&error) : app->BootIntoArea(&error))) {
            bootError = error;
            return false;
        }
        return true;
    }

    // Runs 1/60 s frames for that much game time; the wall clock moves with it.
    void Advance(double seconds) {
        Ticks total = SecondsToTicks(seconds);
        while (total > 0) {
            Ticks dt = std::min(total, kSimFrame);
            clock.AdvanceTicks(dt);
            app->Frame(dt);
            total -= dt;
        }
    }
    double Now() const { return app->GetWorld().TimeSeconds(); }

    // Stops the level loop and the waves and clears the road, so a test can place its own enemies.
    // The level counts as running (kills count) unless the test says otherwise.
    void QuietRoad() {
        World& world = GetWorld();
        world.Routines().StopAllOwnedBy(app->Game());
        if (auto* spawner = Spawner()) {
            world.Routines().StopAllOwnedBy(spawner);
            spawner->DestroyAllEnemies();
        }
        Game().LevelEnded = false;
        Advance(1.0 / 60);
    }

    // An enemy of a template of the enemies layout, standing still at a world position (the road's
    // start when none is given).
    Enemy* MakeEnemy(const std::string& kind, double health, int id, std::optional<Vec2> at = std::nullopt) {
        Enemy* enemy = Spawner()->CreateEnemy(kind, health, id);
        if (enemy && at) {
            enemy->GetNode().SetWorldPosition(*at);
            enemy->Move()->targetPosition = *at;
            enemy->Move()->roadIndex = 1 << 20;  // nowhere further to go
        }
        return enemy;
    }

    EnemySpawner* Spawner() { return Get<EnemySpawner>(); }
    World& GetWorld() { return app->GetWorld(); }
    GameManager& Game() { return *app->Game(); }
    PlayerPrefsManager& Prefs() { return app->Prefs(); }
    // A manager of the running game scene (null while none is loaded) or of the process.
    template <class T>
    T* Get() {
        SceneContext* scene = app ? app->Scene() : nullptr;
        if constexpr (std::is_same_v<T, AudioManager>) {
            return app ? &app->Context().audio : nullptr;
        } else {
            if (!scene) return nullptr;
            if constexpr (std::is_same_v<T, EnemySpawner>) return &scene->spawner;
            if constexpr (std::is_same_v<T, TowerManager>) return &scene->towers;
            if constexpr (std::is_same_v<T, PositionManager>) return &scene->positions;
            if constexpr (std::is_same_v<T, GameCanvasUIManager>) return &scene->canvas;
            if constexpr (std::is_same_v<T, CardManager>) return &scene->cards;
            if constexpr (std::is_same_v<T, UIHelper>) return &scene->ui;
            if constexpr (std::is_same_v<T, HudView>) return &scene->hud;
            if constexpr (std::is_same_v<T, CameraShake>) return &scene->cameraShake;
            if constexpr (std::is_same_v<T, ChestManager>) return &scene->chests;
            if constexpr (std::is_same_v<T, CardScreens>) return &scene->cardScreens;
        }
    }
    Node* Find(const std::string& name) { return app->GetWorld().SceneRoot().Find(name); }
    // A tap at the centre of a shown node, through the pointer as a player's finger would go.
    bool Tap(const std::string& name) {
        Node* n = Find(name);
        if (!n || !n->ActiveInHierarchy()) return false;
        Vec2 at = n->WorldPosition();
        GetWorld().Pointer().Press(at);
        GetWorld().Pointer().Release(at);
        return true;
    }

    Log log;
    ManualClock clock;
    Random random{1};
    MemoryStorage storage;
    Settings settings;
    FileAssets assets;
    RecordingAnalytics analytics;
    RecordingAudio audio;
    // The market and the ad network, when a test plays them; they outlive each boot, as a phone's do.
    BillingService* billing = nullptr;
    AdNetwork* adNetwork = nullptr;
    // Optional fakes of the ad network and the link opener (the game logs without them).
    AdManager* ads = nullptr;
    Links* links = nullptr;
    Display* display = nullptr;
    // The HTTP client and Firebase, when a test plays them (offline and the desktop's without).
    HttpClient* http = nullptr;
    FirebaseService* firebase = nullptr;
    // The game server's face, when a test plays it (offline without).
    LeaderboardService* leaderboard = nullptr;
    std::unique_ptr<GameApp> app;
    std::string bootError;
    bool shippedSettingsRead = false;
};

}  // namespace bv::testing
