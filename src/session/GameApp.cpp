#include "session/GameApp.h"

#include "context/AppContext.h"
#include "context/SceneContext.h"
#include "context/Wallet.h"
#include "economy_ui/AudioManager.h"
#include "economy_ui/UIHelper.h"
#include "online/NakamaManager.h"
#include "platform/Display.h"
#include "services/MarketIABManager.h"
#include "services/RewardedAdManager.h"
#include "session/GameManager.h"
#include "session/GameScene.h"
#include "session/LevelManager.h"
#include "session/LoaderManager.h"
#include "session/MapManager.h"
#include "session/StartScenes.h"
#include "ui/FallbackServices.h"
#include "ui/UIManager.h"

namespace bv {

std::string StartLanguage(const BuildConstants& build, const Settings& settings) {
    std::string chosen = settings.GetString("LANGUAGE");
    if (chosen == "en" || chosen == "fa") return chosen;
    bool english = build.MARKET_NAME == MarketName::Test || build.MARKET_NAME == MarketName::Google_International;
    return english ? "en" : "fa";
}

GameApp::GameApp(GameServices services)
    : services_(services),
      build_(LoadBuildConstants(services.settings, services.log)),
      layouts_(services.assets),
      world_(services.log),
      popups_(layouts_, services.log),
      gameAnalytics_(services.analytics),
      metrix_(services.analytics, build_.PUBLISHER != PublisherEnum::Pallorin),
      settingsRemoteValues_(services.settings, SettingsRemoteValues::GameKeys()) {
    world_.endOfFrame.push_back([this] { services_.storage.Commit(); });
}

GameApp::~GameApp() {
    // The scene's managers may still write on their way out; keep what they wrote.
    // The market outlives the scene: it must no longer pay unclaimed purchases to the shop going.
    if (iab_) iab_->SetGrantForUnclaimed(nullptr);
    loadingRoot_.reset();
    ReleaseScene();
    iab_.reset();
    // The network outlives this world; it must not keep waiting in it.
    if (services_.adNetwork) services_.adNetwork->Shutdown();
    services_.storage.Commit();
}

bool GameApp::Boot(std::string* error) {
    return BootServices(error) && LoadScene("Loader", error);
}

bool GameApp::BootIntoArea(std::string* error) {
    return BootServices(error) && LoadScene(StoredAreaScene(), error);
}

bool GameApp::BootServices(std::string* error) {
    for (const char* lang : {"en", "fa"}) {
        std::string path = std::string("i18n/") + lang + ".json";
        auto text = services_.assets.ReadText(path);
        std::string why = "is missing";
        if (!text || !localization_.LoadLanguage(lang, *text, &why)) {
            if (error) *error = "localisation file " + path + " " + why;
            return false;
        }
    }
    localization_.SetLanguage(StartLanguage(build_, services_.settings));
    prefs_ = std::make_unique<PlayerPrefsManager>(services_.storage.Prefs(), services_.log, build_,
                                                  services_.settings, &localization_);
    gameAnalytics_.Start(*prefs_, services_.log,
                         services_.remoteValues ? *services_.remoteValues : settingsRemoteValues_);
    // The settings' values are there from the start; a host's own service raises its update itself.
    if (!services_.remoteValues) settingsRemoteValues_.Announce();
    wallet_ = std::make_unique<Wallet>(*prefs_, gameAnalytics_, metrix_);
    // The sound manager lives for the whole process, like the preference manager.
    audio_ = &world_.PersistentRoot()
                  .CreateChild("AudioManager")
                  .AddComponent<AudioManager>(services_.audio, *prefs_);
    // Purchases and ads live for the whole process too; their platform services come from the host.
    const ServiceHost serviceHost{world_, popups_, localization_};
    iab_ = std::make_unique<MarketIABManager>(services_.billing ? *services_.billing : offlineBilling_, serviceHost,
                                              build_, services_.log, services_.storage.Keyed(), *prefs_,
                                              gameAnalytics_, metrix_, services_.analytics);
    const Settings& settings = services_.settings;
    ads_ = &RewardedAdManager::Create(
        world_.PersistentRoot().CreateChild("AdManager"), services_.adNetwork ? *services_.adNetwork : offlineAds_,
        serviceHost, build_, services_.log, gameAnalytics_,
        RewardedAdManager::Placements{settings.GetString("TAPSELL_APP_KEY"), settings.GetString("TAPSELL_ZONE_ID"),
                                      settings.GetString("ADUNIT_INTER_BANNER"),
                                      settings.GetString("ADUNIT_INTER_VIDEO"), settings.GetString("ADUNIT_REWARDED")});
    ads_->notify = [this](const std::string& term) {
        if (scene_) scene_->ui.Notify(localization_.Get(term), PopupMode::WithSlideUp);
    };
    if (!services_.leaderboard)
        nakama_ = std::make_unique<NakamaManager>(Http(), *prefs_, services_.settings, build_, services_.log,
                                                  services_.clock);
    if (!services_.links) logOnlyLinks_ = std::make_unique<LogOnlyLinks>(services_.log);
    Links& links = services_.links ? *services_.links : *logOnlyLinks_;
    if (!services_.display) recordingDisplay_ = std::make_unique<RecordingDisplay>();
    Display& display = services_.display ? *services_.display : *recordingDisplay_;
    // The fader, the splash and the loading bar lie over every scene: the persistent root is drawn
    // after the scene's.
    auto overlay = layouts_.Instantiate("LevelManager", error);
    if (!overlay) return false;
    world_.PersistentRoot().z = 100;
    Node& levelNode = world_.PersistentRoot().AddChild(std::move(overlay));
    levelManager_ = &levelNode.AddComponent<LevelManager>(
        LevelManager::Parts{*this, *prefs_, services_.clock, services_.log, levelFlags_, build_, metrix_,
                            display},
        levelNode);
    metrix_.metrixUserId = [this] { return levelFlags_.metrixUserID; };
    // A start is a return to the foreground as well, as a phone's engine reports it: the idle
    // reward then counts the time since the last quit.
    levelManager_->OnApplicationPause(false);
    quitEvent_ = popups_.Subscribe(UIManager::kQuitEvent, [this] {
        Quit();
        quitRequested_ = true;
    });
    context_ =
        std::make_unique<AppContext>(AppContext{world_,
                                                services_.log,
                                                services_.clock,
                                                services_.random,
                                                services_.settings,
                                                build_,
                                                services_.storage.Keyed(),
                                                *prefs_,
                                                localization_,
                                                layouts_,
                                                popups_,
                                                services_.audio,
                                                *audio_,
                                                gameAnalytics_,
                                                metrix_,
                                                *wallet_,
                                                *iab_,
                                                services_.ads ? *services_.ads : *ads_,
                                                links,
                                                display,
                                                Http(),
                                                levelFlags_,
                                                services_.leaderboard ? *services_.leaderboard : *nakama_,
                                                *levelManager_});
    metrix_.levelNumber = [this] { return Game() ? Game()->currentLevelNumber : prefs_->CurrentLevel(); };
    iab_->levelNumber = metrix_.levelNumber;
    iab_->everythingSaved = [this] { return !services_.storage.HasUnsavedChanges(); };
    iab_->Start();
    return true;
}

std::string GameApp::StoredAreaScene() const {
    // The area follows from the level, so the two cannot disagree.
    int area = 1;
    for (int left = prefs_->CurrentLevel(); area + 1 < static_cast<int>(prefs_->numberOfLevelsInArea.size()) &&
                                            left > prefs_->numberOfLevelsInArea[static_cast<std::size_t>(area)];
         ++area)
        left -= prefs_->numberOfLevelsInArea[static_cast<std::size_t>(area)];
    if (area > MapManager::kAreaCount) area = MapManager::kAreaCount;
    return "Area" + std::to_string(area);
}

void GameApp::ReleaseScene() {
    // The market outlives the scene: it must no longer pay unclaimed purchases to the shop going.
    if (iab_) iab_->SetGrantForUnclaimed(nullptr);
    world_.ClearScene();
    scene_.reset();
    loader_ = nullptr;
    map_ = nullptr;
    popups_.SetCanvas(nullptr);
    popups_.onBuilt = nullptr;
    sceneName_.clear();
}

bool GameApp::BuildScene(const std::string& sceneName, std::unique_ptr<Node> root, std::string* error) {
    if (sceneName == "Loader") {
        if (!services_.firebase && !desktopFirebase_)
            desktopFirebase_ = std::make_unique<DesktopFirebase>(services_.analytics);
        FirebaseService& firebase = services_.firebase ? *services_.firebase : *desktopFirebase_;
        loader_ = BuildLoaderScene(*context_, firebase, std::move(root), error);
        if (!loader_) return false;
    } else if (sceneName == "_Map") {
        map_ = BuildMapScene(*context_, std::move(root), error);
        if (!map_) return false;
    } else {
        scene_ = BuildGameScene(*context_, sceneName, error, std::move(root));
        if (!scene_) return false;
        scene_->game.FirstActivation();
    }
    sceneName_ = sceneName;
    return true;
}

bool GameApp::LoadScene(const std::string& sceneName, std::string* error) {
    loading_.reset();
    loadingRoot_.reset();
    ReleaseScene();
    if (!BuildScene(sceneName, nullptr, error)) return false;
    levelManager_->OnSceneLoaded(sceneName, false);
    return true;
}

std::shared_ptr<const SceneLoadOperation> GameApp::LoadSceneAsync(const std::string& sceneName) {
    loading_ = std::make_shared<SceneLoadOperation>();
    loading_->sceneName = sceneName;
    loadingStep_ = 0;
    loadingRoot_.reset();
    return loading_;
}

void GameApp::RunLoadingStep() {
    if (!loading_ || loading_->isDone) return;
    // One step a frame: a frame never carries more than a third of the load, and the load takes
    // no longer than its work.
    auto op = loading_;
    std::string error;
    switch (loadingStep_++) {
        case 0:
            // The old scene goes (the splash covers the screen) and the new one's layout is read.
            ReleaseScene();
            if (!layouts_.Document(op->sceneName, &error)) break;
            op->progress = 0.45f;
            return;
        case 1:
            // Its objects are made, not yet in the world.
            loadingRoot_ = layouts_.Instantiate(op->sceneName, &error);
            if (!loadingRoot_) break;
            op->progress = 0.9f;
            return;
        default:
            // In place: its managers are made and woken.
            if (!BuildScene(op->sceneName, std::move(loadingRoot_), &error)) break;
            op->progress = 1;
            op->isDone = true;
            loading_.reset();
            levelManager_->OnSceneLoaded(op->sceneName, true);
            return;
    }
    services_.log.Error("Scene " + op->sceneName + " could not be loaded: " + error);
    op->failed = true;
    op->isDone = true;
    loading_.reset();
}

HttpClient& GameApp::Http() {
    return services_.http ? *services_.http : offlineHttp_;
}

GameManager* GameApp::Game() {
    return scene_ ? &scene_->game : nullptr;
}

// The pause is kept here, beside the notifications that set it, rather than in a host: every
// host (the window, the simulator, the bot, the tests) runs the game through this call, so none of
// them can forget it, and the game's rules that listen to Pause and Resume see the same state the
// frames obey.
void GameApp::Frame(Ticks dt) {
    if (paused_) return;
    // Finished requests are delivered in the frame's input phase, before anything updates.
    Http().Poll();
    world_.Frame(dt);
    // A scene load moves on between frames, outside every component's work.
    RunLoadingStep();
}

void GameApp::Pause() {
    if (!paused_ && levelManager_) levelManager_->OnApplicationPause(true);
    if (!paused_ && scene_) scene_->uiManager.OnApplicationPause(true);
    paused_ = true;
    services_.storage.Commit();
    services_.storage.Prefs().Flush();
}

void GameApp::Resume() {
    bool wasPaused = paused_;
    paused_ = false;
    if (wasPaused && levelManager_) levelManager_->OnApplicationPause(false);
    // What counts in wall-clock seconds (the boosters, the free chest) is recomputed on return.
    if (wasPaused && scene_) scene_->uiManager.OnApplicationPause(false);
}

void GameApp::BackKey() {
    if (popups_.BackButtonEnabled()) popups_.Raise("Back");
}

void GameApp::Quit() {
    if (levelManager_) levelManager_->OnApplicationQuit();
    services_.storage.Commit();
    services_.storage.Prefs().Flush();
}

}  // namespace bv
