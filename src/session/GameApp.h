#pragma once

#include <memory>
#include <string>

#include "context/LevelFlags.h"
#include "online/LeaderboardService.h"
#include "persistence/MarketConstants.h"
#include "persistence/PlayerPrefsManager.h"
#include "platform/AdNetwork.h"
#include "platform/Analytics.h"
#include "platform/Assets.h"
#include "platform/Audio.h"
#include "platform/Billing.h"
#include "platform/Clock.h"
#include "platform/Http.h"
#include "platform/Layout.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Popups.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "platform/Stores.h"
#include "platform/World.h"
#include "services/FirebaseService.h"
#include "services/GameAnalyticsManager.h"
#include "services/MetrixManager.h"
#include "services/OfflinePlatform.h"
#include "services/SettingsRemoteValues.h"
#include "session/SceneLoading.h"

namespace bv {

class AdManager;
class AudioManager;
class Display;
class Links;
class GameManager;
class LevelManager;
class LoaderManager;
class MapManager;
class MarketIABManager;
class NakamaManager;
class RewardedAdManager;
class Wallet;
struct AppContext;
struct SceneContext;

// What the host hands the game: the platform's services. The host keeps them alive longer than
// the app.
struct GameServices {
    Log& log;
    Clock& clock;
    Random& random;
    ProfileStorage& storage;
    Settings& settings;
    const AssetSource& assets;
    AnalyticsSink& analytics;
    AudioOutput& audio;
    // The market's billing service and the ad network; without them the market never connects and
    // no ad ever fills. Both outlive the app, so a restart finds the purchases not yet consumed.
    BillingService* billing = nullptr;
    AdNetwork* adNetwork = nullptr;
    // A test's own ad manager in place of the network's, and the link opener; without the opener
    // links are only logged.
    AdManager* ads = nullptr;
    Links* links = nullptr;
    // The device's screen; without it what the game asks of it is only remembered.
    Display* display = nullptr;
    // The HTTP client (remote configuration, internet probe, game server); without it every request
    // fails at once, as without network. Polled at the start of every frame.
    HttpClient* http = nullptr;
    // The game server's leaderboards; without it the leaderboard screen only fails to connect.
    LeaderboardService* leaderboard = nullptr;
    // Firebase's dependency check and app-open event; without it the desktop's, which has them all.
    FirebaseService* firebase = nullptr;
    // The analytics service's remote values; without them they come from the settings.
    AnalyticsRemoteValues* remoteValues = nullptr;
};

// The process: owns the world, the long-lived managers and the current scene. Built once per run;
// a restart builds a new one on the same profile.
class GameApp : public SceneLoading {
  public:
    explicit GameApp(GameServices services);
    ~GameApp() override;
    GameApp(const GameApp&) = delete;

    // Loads languages, makes the process-wide managers and opens the loader, as the programs start.
    // False (with the reason) when a file the game cannot run without is missing or broken.
    bool Boot(std::string* error);
    // The same, but straight into the game scene of the stored level's area, past the loader and
    // the map: for tests and benchmarks that need the game scene at once.
    bool BootIntoArea(std::string* error);

    // One frame of dt game time; the frame's store writes are committed at its end. While the
    // application is paused no frame runs: game time stands still.
    void Frame(Ticks dt);

    // Application notifications: all of them make the stores durable at once. Pause stops the
    // frames until Resume, as a phone stops a game in the background; the wall clock runs on,
    // which is the host's. Pausing twice or resuming without a pause changes nothing.
    void Pause();
    void Resume();
    void Quit();
    // The application's pause (in the background, minimised, without focus), not the game's own
    // pause of play (GameManager::IsPlayPaused).
    bool IsPaused() const { return paused_; }
    // The back key (Escape on the desktop): handlers subscribe to the UI event "Back".
    void BackKey();
    // The player chose to quit (the exit prompt): the stores are durable and the host ends its loop.
    bool QuitRequested() const { return quitRequested_; }

    // Replaces the current scene by the named one ("Loader", "_Map", "Area1", ...) at once, without
    // the fader.
    bool LoadScene(const std::string& sceneName, std::string* error);
    // The level manager's load: the old scene goes and the new one is made in three steps a tenth
    // of a second of game time apart, between frames, so the loading bar shows how far it is.
    std::shared_ptr<const SceneLoadOperation> LoadSceneAsync(const std::string& sceneName) override;
    const std::string& SceneName() const { return sceneName_; }
    // The scene of the stored level's area ("Area1" ... "Area8").
    std::string StoredAreaScene() const;

    World& GetWorld() { return world_; }
    GameServices& Services() { return services_; }
    PlayerPrefsManager& Prefs() { return *prefs_; }
    const BuildConstants& Build() const { return build_; }
    Localization& Loc() { return localization_; }
    LayoutLibrary& Layouts() { return layouts_; }
    PopupManager& Popups() { return popups_; }
    // The process-wide services, from Boot on.
    AppContext& Context() { return *context_; }
    // The current game scene's managers; null before Boot, when a scene failed to load, and while
    // one is being replaced.
    SceneContext* Scene() { return scene_.get(); }
    GameManager* Game();
    HttpClient& Http();
    // The process's level manager (scene changes, pause times); from Boot on.
    LevelManager& Levels() { return *levelManager_; }
    // The loader's and the map's managers while their scene is the current one.
    LoaderManager* Loader() { return loader_; }
    MapManager* Map() { return map_; }

  private:
    bool BootServices(std::string* error);
    // Removes the current scene and whatever manages it.
    void ReleaseScene();
    // Builds the named scene under the scene root (from `root` when already made).
    bool BuildScene(const std::string& sceneName, std::unique_ptr<Node> root, std::string* error);
    void RunLoadingStep();

    GameServices services_;
    BuildConstants build_;
    Localization localization_;
    LayoutLibrary layouts_;
    // Declared before the world: its process-wide components (the ad managers) reach them until the
    // world has gone.
    OfflineBilling offlineBilling_;
    OfflineAdNetwork offlineAds_;
    OfflineHttp offlineHttp_;
    // The game server's client, unless the host handed in a leaderboard of its own.
    std::unique_ptr<NakamaManager> nakama_;
    LevelFlags levelFlags_;
    World world_;
    PopupManager popups_;
    GameAnalyticsManager gameAnalytics_;
    MetrixManager metrix_;
    SettingsRemoteValues settingsRemoteValues_;
    std::unique_ptr<PlayerPrefsManager> prefs_;
    std::unique_ptr<Wallet> wallet_;
    AudioManager* audio_ = nullptr;
    std::unique_ptr<MarketIABManager> iab_;
    RewardedAdManager* ads_ = nullptr;
    std::unique_ptr<AppContext> context_;
    std::unique_ptr<SceneContext> scene_;
    std::unique_ptr<DesktopFirebase> desktopFirebase_;
    LevelManager* levelManager_ = nullptr;
    LoaderManager* loader_ = nullptr;
    MapManager* map_ = nullptr;
    // The load in progress, its next step and what the steps made so far.
    std::shared_ptr<SceneLoadOperation> loading_;
    int loadingStep_ = 0;
    std::unique_ptr<Node> loadingRoot_;
    std::string sceneName_;
    bool paused_ = false;
    bool quitRequested_ = false;
    std::unique_ptr<Links> logOnlyLinks_;
    std::unique_ptr<Display> recordingDisplay_;
    Subscription quitEvent_;
};

// The language the game starts in: English for the Test and Google_International markets, Persian
// for the others; the setting "LANGUAGE" ("en" or "fa") overrides it.
std::string StartLanguage(const BuildConstants& build, const Settings& settings);

}  // namespace bv
