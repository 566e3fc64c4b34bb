/*
 * Runs the loader scene from start-up to the map. Start launches two independent jobs: a Firebase
 * check, which only sets a flag and logs, and the configuration fetch, which decides where the
 * game goes. When the reply arrives, ApplyConfig stores the game server's address and port and
 * compares versions. A failed fetch or unreadable configuration still leads to the map; only a
 * required update holds the game back. OnDestroy cuts both jobs off from this object.
 */
#include "session/LoaderManager.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "context/AppContext.h"
#include "context/SceneChanger.h"
#include "persistence/MarketConstants.h"
#include "persistence/PlayerPrefsManager.h"
#include "platform/JsonInput.h"
#include "platform/Links.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Popups.h"
#include "platform/Settings.h"
#include "services/FirebaseService.h"
#include "services/GameAnalyticsManager.h"
#include "session/GameApp.h"

namespace bv {

namespace {

// The shipped default fails at once on any machine (nothing listens on port 1), so a fresh start
// never waits for it; a real build names its own server.
constexpr const char* kDefaultConfigServer = "http://127.0.0.1:1";
// In seconds; it also stands in for a setting that is zero, negative or not a number.
constexpr double kDefaultConfigTimeout = 4.0;

// A host name or address as a server would be reached at: no spaces, no control characters, no
// part of a URL around it.
bool UsableAddress(const std::string& address) {
    // 253 characters is the longest a DNS name can be in text form. The bytes are read as unsigned
    // so that those above 127 do not turn negative and fall under the space test.
    if (address.empty() || address.size() > 253) return false;
    for (unsigned char c : address)
        if (c <= ' ' || c == 0x7f || c == '/' || c == '?' || c == '#' || c == '@') return false;
    return true;
}

// A whole number written as one: 40.5 or "40" is no version and no port.
std::optional<int> WholeMember(const nlohmann::json& v) {
    return v.is_number_integer() ? JsonWhole<int>(v) : std::nullopt;
}

}  // namespace

LoaderManager::LoaderManager(AppContext& app, FirebaseService& firebase) : app_(app), firebase_(firebase) {}

std::string LoaderManager::ConfigUrl() const {
    // Trailing slashes are dropped because the path added below begins with one.
    std::string base = app_.settings.GetString("REMOTE_CONFIG_URL", kDefaultConfigServer);
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/quorrel/" + app_.build.CONFIG_FILE_NAME + ".json";
}

void LoaderManager::Start() {
    // English for the markets abroad, Persian for the others (the setting LANGUAGE overrides it).
    app_.localization.SetLanguage(StartLanguage(app_.build, app_.settings));
    app_.log.Info("Fetching data...");
    StartRoutine(FetchConfig());
    // The callback captures a raw this, so it first asks whether alive_ still exists. This object
    // holds the only owning pointer, so the weak one expires on OnDestroy or destruction.
    std::weak_ptr<bool> alive = alive_;
    firebase_.CheckAndFixDependencies([this, alive](DependencyStatus status) {
        if (alive.expired()) return;
        if (status == DependencyStatus::Available) {
            firebaseReady = true;
            app_.log.Info("Vornhalt: Firebase is ready to use.");
            firebase_.LogAppOpen();
        } else {
            app_.log.Error(std::string("Could not resolve all Firebase dependencies: ") +
                           DependencyStatusName(status));
        }
    });
}

// Zero in request_ means no request is under way, so a second call does nothing.
void LoaderManager::OnDestroy() {
    alive_.reset();
    if (request_) app_.http.Cancel(request_);
    request_ = 0;
}

Routine LoaderManager::FetchConfig() {
    HttpRequest request;
    request.url = ConfigUrl();
    request.timeoutSeconds = app_.settings.GetDouble("REMOTE_CONFIG_TIMEOUT_SECONDS", kDefaultConfigTimeout);
    // Written as a negated comparison so that NaN, which fails every comparison, also takes the
    // default.
    if (!(request.timeoutSeconds > 0)) request.timeoutSeconds = kDefaultConfigTimeout;
    app_.log.Info("URL: " + request.url);
    Async<HttpResponse> reply;
    // The lambda keeps its own copy of reply; resolving it wakes the co_await below.
    request_ = app_.http.Send(request, [reply](const HttpResponse& r) { reply.Resolve(r); });
    const HttpResponse response = co_await reply;
    // Cleared once the reply is in, so OnDestroy does not cancel a request that has finished.
    request_ = 0;
    // A reply the server marks as failed (a 404 page) is no configuration.
    const bool done = response.Done() && response.status >= 200 && response.status < 300;
    app_.log.Info(std::string("___IsDone: ") + (done ? "True" : "False"));
    app_.log.Info("___Bytes downloaded: " + std::to_string(response.bytesReceived));
    // A successful status with an empty body counts as a failed connection: ApplyConfig is skipped
    // and the stored address and port stay as they were.
    if (done && response.bytesReceived > 0) {
        // Leaving here skips GoToMap, so the player stays at the update popup.
        if (!ApplyConfig(response.body)) co_return;
    } else {
        app_.log.Info("Connection Failed");
    }
    GoToMap();
}

bool LoaderManager::ApplyConfig(const std::string& body) {
    app_.log.Info("STR: " + body);
    auto parsed = ParseJsonInput<nlohmann::json>(body);
    if (!parsed) {
        app_.log.Info("Vornhalt: Exception on parsing json");
        return true;
    }
    if (!parsed->is_object()) {
        app_.log.Info("Vornhalt: config is Null");
        return true;
    }
    const nlohmann::json& config = *parsed;
    PlayerPrefsManager& prefs = app_.prefs;

    // Zero asks for no update, and it stays zero when the key is absent or is not a whole number.
    int mandatory = 0;
    if (auto it = config.find("MandatoryUpdateVersion"); it != config.end()) {
        if (auto v = WholeMember(*it))
            mandatory = *v;
        else
            app_.log.Warning(
                "Vornhalt: MandatoryUpdateVersion is not a whole number; no update is asked for");
    }

    // Three outcomes: a usable address in the configuration is stored, an absent key stores the
    // setting's address, and an unusable value stores nothing. The port below follows the same
    // pattern, with 7350 for an absent key.
    std::string address = app_.settings.GetString("NAKAMA_SERVER_IP", "127.0.0.1");
    bool addressUsable = true;
    if (auto it = config.find("NakamaServerIP"); it != config.end()) {
        // The type is tested first because get throws on a value that is not a string.
        addressUsable = it->is_string() && UsableAddress(it->get<std::string>());
        if (addressUsable) address = it->get<std::string>();
    }
    int port = 7350;
    bool portUsable = true;
    if (auto it = config.find("NakamaServerPort"); it != config.end()) {
        auto v = WholeMember(*it);
        portUsable = v && *v >= 1 && *v <= 65535;
        if (portUsable) port = *v;
    }

    app_.log.Info("MandatoryUpdateVersion: " + std::to_string(mandatory));
    // Address and port are stored before the version check, so they are kept even when the game
    // stops for an update.
    if (addressUsable)
        prefs.SetNakamaServerIP(address);
    else
        app_.log.Warning("Vornhalt: NakamaServerIP is not a usable address; the stored address stays");
    if (portUsable)
        prefs.SetNakamaServerPort(port);
    else
        app_.log.Warning("Vornhalt: NakamaServerPort is not a port from 1 to 65535; the stored port stays");
    app_.log.Info("Vornhalt: App VersionCode is: " + std::to_string(app_.build.VERSON_CODE));

    // The required version itself may play: with 40 required, build 39 stops and build 40 goes on.
    // Test builds are never stopped.
    if (app_.build.VERSON_CODE < mandatory && app_.build.MARKET_NAME != MarketName::Test) {
        updateRequired = true;
        // The button gets its action before the popup is shown.
        if (Popup* popup = app_.popups.Get("UpdatePopup"))
            popup->OnButton(0, [this] { OnUpdateButtonClicked(); });
        app_.popups.Show("UpdatePopup");
        app_.gameAnalytics.NewDesignEvent("UpdateGame:" + std::to_string(app_.build.VERSON_CODE), 1.0);
        return false;
    }
    return true;
}

// For any other market the click does nothing.
void LoaderManager::OnUpdateButtonClicked() {
    const BuildConstants& build = app_.build;
    if (build.MARKET_NAME == MarketName::Bazaar)
        app_.links.CafeIntent("ACTION_VIEW", "bazaar://details?id=" + build.PACKAGE_NAME);
    else if (build.MARKET_NAME == MarketName::Myket)
        app_.links.Open("myket://download/" + build.PACKAGE_NAME);
}

void LoaderManager::GoToMap() {
    // The variant without a fade-in: LevelManager goes straight to the splash and progress bar.
    app_.scenes.SceneFaderOnlyOut("_Map");
}

}  // namespace bv
