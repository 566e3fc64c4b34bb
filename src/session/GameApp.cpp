#include "session/GameApp.h"

#include "context/AppContext.h"
#include "context/SceneContext.h"
#include "context/Wallet.h"
#include "economy_ui/AudioManager.h"
#include "session/GameManager.h"
#include "session/GameScene.h"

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
      metrix_(services.analytics, build_.PUBLISHER != PublisherEnum::Pallorin) {
    world_.endOfFrame.push_back([this] { services_.storage.Commit(); });
}

GameApp::~GameApp() {
    // The scene's managers may still write on their way out; keep what they wrote.
    world_.ClearScene();
    scene_.reset();
    services_.storage.Commit();
}

bool GameApp::Boot(std::string* error) {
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
    wallet_ = std::make_unique<Wallet>(*prefs_, gameAnalytics_, metrix_);
    // The sound manager lives for the whole process, like the preference manager.
    audio_ = &world_.PersistentRoot()
                  .CreateChild("AudioManager")
                  .AddComponent<AudioManager>(services_.audio, *prefs_);
    context_ = std::make_unique<AppContext>(
        AppContext{world_, services_.log, services_.clock, services_.random, services_.settings, build_,
                   services_.storage.Keyed(), *prefs_, localization_, layouts_, popups_, services_.audio,
                   *audio_, gameAnalytics_, metrix_, *wallet_});
    metrix_.levelNumber = [this] { return Game() ? Game()->currentLevelNumber : prefs_->CurrentLevel(); };
    // Until the loader and the area map exist, the game opens the scene of the stored level's area
    // directly (the area follows from the level, so the two cannot disagree).
    int area = 1;
    for (int left = prefs_->CurrentLevel(); area + 1 < static_cast<int>(prefs_->numberOfLevelsInArea.size()) &&
                                            left > prefs_->numberOfLevelsInArea[static_cast<std::size_t>(area)];
         ++area)
        left -= prefs_->numberOfLevelsInArea[static_cast<std::size_t>(area)];
    if (area > 8) area = 8;
    return LoadScene("Area" + std::to_string(area), error);
}

bool GameApp::LoadScene(const std::string& sceneName, std::string* error) {
    world_.ClearScene();
    scene_.reset();
    popups_.SetCanvas(nullptr);
    popups_.onBuilt = nullptr;
    sceneName_.clear();
    scene_ = BuildGameScene(*context_, sceneName, error);
    if (!scene_) return false;
    sceneName_ = sceneName;
    scene_->game.FirstActivation();
    return true;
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
    world_.Frame(dt);
}

void GameApp::Pause() {
    paused_ = true;
    services_.storage.Commit();
    services_.storage.Prefs().Flush();
}

void GameApp::Resume() {
    paused_ = false;
}

void GameApp::BackKey() {
    if (popups_.backButtonEnabled) popups_.Raise("Back");
}

void GameApp::Quit() {
    services_.storage.Commit();
    services_.storage.Prefs().Flush();
}

}  // namespace bv
