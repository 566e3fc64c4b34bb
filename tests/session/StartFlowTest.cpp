// The way into the game: the loader's configuration, the update popup, the scene changes behind
// the fader and the loading bar, the area map, and what the level manager notes on pause and quit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "context/LevelFlags.h"
#include "persistence/MarketConstants.h"
#include "platform/Display.h"
#include "platform/Links.h"
#include "platform/MemoryStores.h"
#include "platform/ScrollRect.h"
#include "session/LevelManager.h"
#include "session/LoaderManager.h"
#include "session/MapManager.h"
#include "session/SceneFaderPanel.h"
#include "support/GameFixture.h"
#include "support/ScriptedHttp.h"
#include "tutorial/TutorialManager.h"

namespace bv {
namespace {

using testing::GameFixture;
using testing::ScriptedHttp;

class RecordingLinks final : public Links {
  public:
    void Open(const std::string& url) override { opened.push_back(url); }
    void CafeIntent(const std::string& action, const std::string& data) override {
        opened.push_back(action + " " + data);
    }
    std::vector<std::string> opened;
};

class FailingFirebase final : public FirebaseService {
  public:
    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override {
        done(DependencyStatus::UnavailableOther);
    }
    void LogAppOpen() override { ++appOpens; }
    int appOpens = 0;
};

// Lines of the log since the start, as written.
std::vector<std::string> Lines(const Log& log) {
    std::vector<std::string> out;
    for (const auto& l : log.Lines()) out.push_back(l.text);
    return out;
}

bool HasLine(const Log& log, const std::string& line) {
    for (const auto& l : log.Lines())
        if (l.text == line) return true;
    return false;
}

struct StartFixture {
    // The services first: the game, going last, still cancels its requests on its way out.
    ScriptedHttp http;
    RecordingLinks links;
    GameFixture f;

    StartFixture() {
        f.http = &http;
        f.links = &links;
    }
    // The configuration server answers every request with this.
    void Serve(HttpResponse response) {
        http.answer = [response](const HttpRequest&) { return response; };
    }
    bool Boot(bool returning = true) { return f.BootFromLoader(returning); }
    // Runs frames until the scene is in place and nothing is loading (at most `seconds`).
    bool RunUntilScene(const std::string& name, double seconds = 10) {
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            if (f.app->SceneName() == name && !f.app->Levels().Changing()) {
                f.Advance(1.0 / 60);
                return true;
            }
            f.Advance(1.0 / 60);
        }
        return false;
    }
};

TEST(StartFlow, GoodConfigurationIsStoredAndLeadsToTheMapWithEveryLogLine) {
    StartFixture s;
    const std::string body = R"({"NakamaServerIP":"play.example.test","NakamaServerPort":7443})";
    s.Serve(ScriptedHttp::Reply(200, body));
    ASSERT_TRUE(s.Boot()) << s.f.bootError;
    EXPECT_EQ(s.f.app->SceneName(), "Loader");
    ASSERT_TRUE(s.RunUntilScene("_Map"));
    ASSERT_EQ(s.http.sent.size(), 1u);
    EXPECT_EQ(s.http.sent[0].url, "http://127.0.0.1:1/quorrel/Brimvale_GP.json");
    EXPECT_EQ(s.http.sent[0].method, "GET");
    EXPECT_DOUBLE_EQ(s.http.sent[0].timeoutSeconds, 4.0);
    const std::vector<std::string> want = {
        "Fetching data...",
        "URL: http://127.0.0.1:1/quorrel/Brimvale_GP.json",
        "___IsDone: True",
        "___Bytes downloaded: " + std::to_string(body.size()),
        "STR: " + body,
        "MandatoryUpdateVersion: 0",
        "Vornhalt: App VersionCode is: 39",
        "Loading of scene finished: _Map",
    };
    std::vector<std::string> seen;
    for (const auto& line : Lines(s.f.log))
        for (const auto& w : want)
            if (line == w) seen.push_back(line);
    EXPECT_EQ(seen, want);
    EXPECT_EQ(s.f.Prefs().NakamaServerIP(), "play.example.test");
    EXPECT_EQ(s.f.Prefs().NakamaServerPort(), 7443);
}

// What the loader does with each reply: where it ends, the line that says why, and whether the
// stored server address and port (set beforehand to 10.1.1.1:9000) changed.
TEST(StartFlow, RepliesOfEveryKindEndOnTheMapOrTheUpdatePopup) {
    struct Case {
        const char* name;
        HttpResponse reply;
        const char* market;
        const char* scene;
        const char* line;
        const char* ip;
        int port;
    };
    const std::string stored = "10.1.1.1";
    const Case cases[] = {
        {"update above the version", ScriptedHttp::Reply(200, R"({"MandatoryUpdateVersion": 40})"), nullptr,
         "Loader", "MandatoryUpdateVersion: 40", "127.0.0.1", 7350},
        {"update at the version", ScriptedHttp::Reply(200, R"({"MandatoryUpdateVersion": 39})"), nullptr,
         "_Map", "MandatoryUpdateVersion: 39", "127.0.0.1", 7350},
        {"a Test build ignores it", ScriptedHttp::Reply(200, R"({"MandatoryUpdateVersion": 40})"), "Test",
         "_Map", "MandatoryUpdateVersion: 40", "127.0.0.1", 7350},
        {"empty object: defaults", ScriptedHttp::Reply(200, "{}"), nullptr, "_Map",
         "MandatoryUpdateVersion: 0", "127.0.0.1", 7350},
        {"null", ScriptedHttp::Reply(200, "null"), nullptr, "_Map", "Vornhalt: config is Null", "10.1.1.1",
         9000},
        {"not JSON", ScriptedHttp::Reply(200, "<html>oops</html>"), nullptr, "_Map",
         "Vornhalt: Exception on parsing json", "10.1.1.1", 9000},
        {"empty body", ScriptedHttp::Reply(200, ""), nullptr, "_Map", "Connection Failed", "10.1.1.1", 9000},
        {"not found", ScriptedHttp::Reply(404, R"({"NakamaServerPort": 1})"), nullptr, "_Map",
         "Connection Failed", "10.1.1.1", 9000},
        {"refused", ScriptedHttp::Failure(HttpFailure::Connect), nullptr, "_Map", "Connection Failed",
         "10.1.1.1", 9000},
        {"timed out", ScriptedHttp::Failure(HttpFailure::Timeout), nullptr, "_Map", "Connection Failed",
         "10.1.1.1", 9000},
        {"wrong types", ScriptedHttp::Reply(200, R"({"NakamaServerIP": 5, "NakamaServerPort": "7350"})"),
         nullptr, "_Map", "Vornhalt: NakamaServerIP is not a usable address; the stored address stays",
         "10.1.1.1", 9000},
        {"negative port, spaced address",
         ScriptedHttp::Reply(200, R"({"NakamaServerIP": "evil host", "NakamaServerPort": -1})"), nullptr,
         "_Map", "Vornhalt: NakamaServerPort is not a port from 1 to 65535; the stored port stays",
         "10.1.1.1", 9000},
        {"absurd port, version as text",
         ScriptedHttp::Reply(200, R"({"MandatoryUpdateVersion": "99", "NakamaServerPort": 700000})"), nullptr,
         "_Map", "MandatoryUpdateVersion: 0", "127.0.0.1", 9000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartFixture s;
        if (c.market) s.f.settings.Set("MARKET_NAME", c.market);
        s.f.storage.prefs.SetString("NSIP", stored);
        s.f.storage.prefs.SetInt("NSPort", 9000);
        s.Serve(c.reply);
        ASSERT_TRUE(s.Boot()) << s.f.bootError;
        s.f.Advance(8);
        EXPECT_EQ(s.f.app->SceneName(), c.scene);
        EXPECT_TRUE(HasLine(s.f.log, c.line)) << c.line;
        EXPECT_EQ(s.f.Prefs().NakamaServerIP(), c.ip);
        EXPECT_EQ(s.f.Prefs().NakamaServerPort(), c.port);
        EXPECT_EQ(s.f.app->Popups().IsVisible("UpdatePopup"), std::string(c.scene) == "Loader");
    }
}

TEST(StartFlow, MandatoryUpdateStopsAtThePopupAndItsButtonOpensTheMarket) {
    struct Case {
        const char* market;
        std::vector<std::string> opened;
    };
    const Case cases[] = {
        {"Bazaar", {"ACTION_VIEW bazaar://details?id=com.vornhalt.brimvale"}},
        {"Myket", {"myket://download/com.vornhalt.brimvale"}},
        {"Google_International", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.market);
        StartFixture s;
        s.f.settings.Set("MARKET_NAME", c.market);
        s.Serve(ScriptedHttp::Reply(200, R"({"MandatoryUpdateVersion": 40})"));
        ASSERT_TRUE(s.Boot()) << s.f.bootError;
        s.f.Advance(3);
        ASSERT_TRUE(s.f.app->Popups().IsVisible("UpdatePopup"));
        ASSERT_NE(s.f.app->Loader(), nullptr);
        EXPECT_TRUE(s.f.app->Loader()->updateRequired);
        int designEvents = 0;
        for (const auto& e : s.f.analytics.Events())
            if (e["service"] == "GameAnalytics" && e["kind"] == "design" &&
                e.value("name", "") == "UpdateGame:39") {
                EXPECT_DOUBLE_EQ(e["value"].get<double>(), 1.0);
                ++designEvents;
            }
        EXPECT_EQ(designEvents, 1);
        ASSERT_TRUE(s.f.Tap("updateButton"));
        s.f.Advance(10);
        EXPECT_EQ(s.links.opened, c.opened);
        // The player stays on the popup: the map never opens.
        EXPECT_EQ(s.f.app->SceneName(), "Loader");
        EXPECT_TRUE(s.f.app->Popups().IsVisible("UpdatePopup"));
    }
}

TEST(StartFlow, FirebaseCheckLogsEitherWay) {
    {
        StartFixture s;
        ASSERT_TRUE(s.Boot());
        s.f.Advance(1.0 / 60);
        EXPECT_TRUE(HasLine(s.f.log, "Vornhalt: Firebase is ready to use."));
        EXPECT_TRUE(s.f.app->Loader()->firebaseReady);
        int appOpen = 0;
        for (const auto& e : s.f.analytics.Events())
            appOpen += e["service"] == "Firebase" && e["name"] == "app_open";
        EXPECT_EQ(appOpen, 1);
    }
    FailingFirebase firebase;
    StartFixture s;
    s.f.firebase = &firebase;
    ASSERT_TRUE(s.Boot());
    s.f.Advance(1.0 / 60);
    EXPECT_TRUE(HasLine(s.f.log, "Could not resolve all Firebase dependencies: UnavailableOther"));
    EXPECT_EQ(firebase.appOpens, 0);
    // The game goes on without it.
    EXPECT_TRUE(s.RunUntilScene("_Map"));
}

TEST(LevelManager, BarTextRoundsTheShareOfTheLoadDone) {
    const std::pair<float, const char*> cases[] = {
        {0.0f, "0%"},  {0.45f, "50%"}, {0.9f, "100%"}, {1.0f, "100%"},
        {-0.2f, "0%"}, {0.3f, "33%"},  {0.6f, "67%"},
    };
    for (auto [progress, text] : cases) {
        EXPECT_EQ(LevelManager::ProgressText(progress), text) << progress;
        EXPECT_FLOAT_EQ(LevelManager::ProgressFill(progress), std::clamp(progress / 0.9f, 0.0f, 1.0f))
            << progress;
    }
}

// A fresh player: loader, map on area 1, the start button, and Area1 at the first lesson; on the
// way the fader darkens, the bar counts up in tenths of a second, and the fader uncovers the area.
TEST(StartFlow, FreshProfileGoesThroughTheMapIntoTheFirstLesson) {
    StartFixture s;
    ASSERT_TRUE(s.Boot(false));
    ASSERT_TRUE(s.RunUntilScene("_Map"));
    MapManager* map = s.f.app->Map();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->currentArea, 1);
    EXPECT_TRUE(s.f.Find("startButton")->ActiveInHierarchy());
    EXPECT_EQ(s.f.Find("progressText")->text->text, "1/50");

    ASSERT_TRUE(s.f.Tap("startButton"));
    LevelManager& levels = s.f.app->Levels();
    Node* fader = levels.sceneFaderPanel;
    ASSERT_NE(fader, nullptr);
    EXPECT_EQ(fader->GetComponent<SceneFaderPanel>()->LastTrigger(), "FadeIn");
    // A second tap during the change starts nothing more.
    s.f.Tap("startButton");
    // What the bar says in the frames the splash is drawn, and for how many of them.
    std::vector<std::string> shown;
    std::vector<int> frames;
    bool faderTookTaps = false;
    while (s.f.app->SceneName() != "Area1" && s.f.Now() < 30) {
        s.f.Advance(1.0 / 60);
        faderTookTaps |= fader->ActiveInHierarchy() && fader->raycastTarget;
        if (!levels.splashImage->ActiveInHierarchy()) continue;
        const std::string text = levels.progressText->text->text;
        if (shown.empty() || shown.back() != text) {
            shown.push_back(text);
            frames.push_back(0);
        }
        ++frames.back();
    }
    ASSERT_EQ(s.f.app->SceneName(), "Area1");
    EXPECT_TRUE(faderTookTaps);
    // 0% from the splash's 0.2 s wait on (12 frames); the load's three steps, one a frame, end
    // before the bar's next tenth of a second comes round.
    EXPECT_EQ(shown, (std::vector<std::string>{"0%"}));
    EXPECT_EQ(frames, (std::vector<int>{14}));
    EXPECT_EQ(fader->GetComponent<SceneFaderPanel>()->LastTrigger(), "FadeOut");
    EXPECT_FALSE(levels.splashImage->ActiveInHierarchy());
    EXPECT_TRUE(HasLine(s.f.log, "Loading of scene finished: Area1"));
    s.f.Advance(SceneFaderPanel::kFadeOutSeconds + 0.1);
    EXPECT_FALSE(fader->ActiveInHierarchy());
    ASSERT_NE(s.f.app->Scene(), nullptr);
    EXPECT_EQ(s.f.app->Scene()->tutorial.tutorialStep, 0);
    EXPECT_EQ(s.f.Game().currentLevelNumber, 1);
}

// Level 120 lies in area 3 (after 50 + 50 levels): its 20th level of 75.
TEST(StartFlow, MapAtAreaThreeShowsPassedCurrentAndLockedPages) {
    for (const char* language : {"en", "fa"}) {
        SCOPED_TRACE(language);
        StartFixture s;
        s.f.settings.Set("LANGUAGE", language);
        s.f.SetLevel(120);
        s.f.storage.prefs.SetInt("Area", 3);
        ASSERT_TRUE(s.Boot());
        ASSERT_TRUE(s.RunUntilScene("_Map"));
        MapManager& map = *s.f.app->Map();
        ASSERT_NE(map.hScroll, nullptr);
        EXPECT_EQ(map.currentArea, 3);
        EXPECT_EQ(map.hScroll->CurrentPage(), 2);
        for (int index = 0; index < MapManager::kAreaCount; ++index) {
            Node* picture = map.areasImageList[static_cast<std::size_t>(index)];
            const bool locked = index >= 3;
            EXPECT_EQ(picture->color.a, locked ? 0.65f : 1.0f) << index;
            EXPECT_EQ(picture->color.r, locked ? 0.75f : 1.0f) << index;
            EXPECT_EQ(picture->Find("lockImage" + std::to_string(index + 1)) != nullptr, locked) << index;
        }
        Node* text = s.f.Find("progressText");
        Node* fill = s.f.Find("progressImage");
        Node* start = s.f.Find("startButton");
        EXPECT_EQ(text->text->text, "20/75");
        EXPECT_FLOAT_EQ(fill->image->fill, 20.0f / 75.0f);
        const struct {
            int page;
            const char* text;
            float fill;
            bool start;
        } pages[] = {{0, "50/50", 1, false},
                     {1, "50/50", 1, false},
                     {3, "0/75", 0, false},
                     {7, "0/75", 0, false},
                     {2, "20/75", 20.0f / 75, true}};
        for (const auto& p : pages) {
            map.hScroll->SetPage(p.page);
            EXPECT_EQ(text->text->text, p.text) << p.page;
            EXPECT_FLOAT_EQ(fill->image->fill, p.fill) << p.page;
            EXPECT_EQ(start->ActiveSelf(), p.start) << p.page;
        }
        // In Persian the first page stands furthest right.
        const float x1 = s.f.Find("page1")->LocalPosition().x;
        const float x2 = s.f.Find("page2")->LocalPosition().x;
        EXPECT_EQ(x2 > x1, std::string(language) == "en");
    }
}

// A swipe towards the next area turns one page and hides the start button; the arrow comes back.
TEST(StartFlow, SwipingTheMapSnapsToTheNextPage) {
    for (const char* language : {"en", "fa"}) {
        SCOPED_TRACE(language);
        StartFixture s;
        s.f.settings.Set("LANGUAGE", language);
        ASSERT_TRUE(s.Boot());
        ASSERT_TRUE(s.RunUntilScene("_Map"));
        MapManager& map = *s.f.app->Map();
        Node& view = map.hScroll->GetNode();
        const bool rtl = std::string(language) == "fa";
        // The next page lies to the right in English, so the finger moves left; the other way in Persian.
        const Vec2 from = view.WorldPosition();
        const Vec2 to = from + Vec2{rtl ? 3.5f : -3.5f, 0};
        auto& pointer = s.f.GetWorld().Pointer();
        pointer.Press(from);
        for (int i = 1; i <= 10; ++i) {
            pointer.Move(from + (to - from) * (static_cast<float>(i) / 10));
            s.f.Advance(1.0 / 60);
        }
        pointer.Release(to);
        s.f.Advance(1.0);
        EXPECT_EQ(map.hScroll->CurrentPage(), 1);
        EXPECT_FALSE(s.f.Find("startButton")->ActiveSelf());
        const float settled = s.f.Find("content")->LocalPosition().x;
        EXPECT_NEAR(settled, rtl ? 10.8f : -10.8f, 0.01f);
        // The arrow back to the first page.
        ASSERT_TRUE(s.f.Tap(rtl ? "rightButton" : "leftButton"));
        s.f.Advance(1.0);
        EXPECT_EQ(map.hScroll->CurrentPage(), 0);
        EXPECT_TRUE(s.f.Find("startButton")->ActiveSelf());
    }
}

// Passing the last level of area 1 opens area 2: the game scene goes to the map, whose start button
// loads Area2.
TEST(StartFlow, NewAreaGoesThroughTheMap) {
    StartFixture s;
    s.f.SetLevel(50);
    ASSERT_TRUE(s.f.Boot());
    GameManager& game = s.f.Game();
    game.SetCurrentLevelNumber(51);
    ASSERT_EQ(game.currentArea, 2);
    game.CheckIfNewAreaShouldOpen();
    EXPECT_TRUE(game.IsPlayPaused);
    ASSERT_TRUE(s.RunUntilScene("_Map"));
    EXPECT_EQ(s.f.app->Map()->currentArea, 2);
    ASSERT_TRUE(s.f.Tap("startButton"));
    ASSERT_TRUE(s.RunUntilScene("Area2"));
    EXPECT_EQ(s.f.Game().currentLevelNumber, 51);
    // The same area again does not leave the scene.
    s.f.Game().CheckIfNewAreaShouldOpen();
    s.f.Advance(3);
    EXPECT_EQ(s.f.app->SceneName(), "Area2");
}

TEST(LevelManager, PauseResumeAndQuitNoteTheTime) {
    GameFixture f;
    ASSERT_TRUE(f.Boot());
    EXPECT_EQ(f.Prefs().GamePausedTimestamp(), 2147483647);
    // A start counts as a return to the foreground: after a restart the idle reward counts the time
    // since the quit.
    EXPECT_TRUE(f.log.Contains("==> LevelManager OnApplicationPause: False"));
    EXPECT_TRUE(f.app->Context().levelFlags.checkForIdle);
    f.app->Context().levelFlags.checkForIdle = false;
    const int start = f.clock.NowUtcSeconds();
    f.app->Pause();
    EXPECT_EQ(f.Prefs().GamePausedTimestamp(), start);
    EXPECT_TRUE(f.log.Contains("==> LevelManager OnApplicationPause: True"));
    f.clock.AdvanceSeconds(3600);
    f.Advance(0.5);  // no frame runs while away
    EXPECT_FALSE(f.app->Context().levelFlags.checkForIdle);
    f.app->Resume();
    EXPECT_TRUE(f.app->Context().levelFlags.checkForIdle);
    // The pause time is not moved by the return.
    EXPECT_EQ(f.Prefs().GamePausedTimestamp(), start);
    f.Advance(10);
    f.app->Quit();
    EXPECT_EQ(f.Prefs().GamePausedTimestamp(), start + 3600 + 10);
}

class NoLoading final : public SceneLoading {
  public:
    std::shared_ptr<const SceneLoadOperation> LoadSceneAsync(const std::string& name) override {
        auto op = std::make_shared<SceneLoadOperation>();
        op->sceneName = name;
        return op;
    }
};

// Builds for another publisher start Metrix with the level manager: its event, the store's name and
// the user id on the events; Pallorin's send nothing.
TEST(LevelManager, MetrixStartsOnlyOutsidePallorinBuilds) {
    for (PublisherEnum publisher : {PublisherEnum::Pallorin, PublisherEnum::Vesk}) {
        SCOPED_TRACE(PublisherEnumName(publisher));
        Log log;
        World world(log);
        MemoryStorage storage;
        Settings settings;
        BuildConstants build;
        build.PUBLISHER = publisher;
        PlayerPrefsManager prefs(storage.Prefs(), log, build, settings, nullptr);
        RecordingAnalytics sink;
        MetrixManager metrix(sink, publisher != PublisherEnum::Pallorin);
        LevelFlags flags;
        ManualClock clock;
        NoLoading loading;
        RecordingDisplay display;
        Node& overlay = world.PersistentRoot().CreateChild("overlay");
        overlay.AddComponent<LevelManager>(
            LevelManager::Parts{loading, prefs, clock, log, flags, build, metrix, display}, overlay);
        world.Frame(kSimFrame);
        flags.metrixUserID = "user-7";
        metrix.NewProgressionEvent(GAProgressionStatus::Start, "Level 1", 0);
        if (publisher == PublisherEnum::Pallorin) {
            EXPECT_TRUE(sink.Events().empty());
            continue;
        }
        ASSERT_EQ(sink.Events().size(), 3u);
        EXPECT_EQ(sink.Events()[0]["name"], "pmxez");
        EXPECT_EQ(sink.Events()[1]["kind"], "store");
        EXPECT_EQ(sink.Events()[1]["name"], "Google_International");
        EXPECT_EQ(sink.Events()[2]["attributes"]["MetrixUserID"], "user-7");
    }
}

// The rating prompt asks the network first; only a reachable one shows it, once.
TEST(RateUs, ShowsAfterTheProbeAnswers) {
    for (bool reachable : {true, false}) {
        SCOPED_TRACE(reachable);
        StartFixture s;
        s.f.SetLevel(25);
        s.http.answer = [reachable](const HttpRequest& r) {
            EXPECT_EQ(r.url, "http://127.0.0.1:1/");
            return reachable ? ScriptedHttp::Reply(200, "ok") : ScriptedHttp::Failure(HttpFailure::Connect);
        };
        ASSERT_TRUE(s.f.Boot());
        s.f.Advance(0.5);
        EXPECT_GE(s.http.sent.size(), 1u);
        EXPECT_EQ(s.f.app->Popups().IsVisible("RateUsPopup"), reachable);
        EXPECT_EQ(s.f.Prefs().RateUsShownInLevelNumber(), reachable ? 11 : 0);
    }
}

TEST(RateUs, ProbeReportsTheBodyOrNothing) {
    StartFixture s;
    ASSERT_TRUE(s.f.Boot());
    std::vector<std::pair<bool, std::string>> heard;
    s.Serve(ScriptedHttp::Reply(200, "<html>hello</html>"));
    s.f.Game().CheckInternetAccess([&](bool ok, const std::string& body) { heard.emplace_back(ok, body); });
    s.f.Advance(0.1);
    s.Serve(ScriptedHttp::Reply(503, "busy"));
    s.f.Game().CheckInternetAccess([&](bool ok, const std::string& body) { heard.emplace_back(ok, body); });
    s.f.Advance(0.1);
    s.Serve(ScriptedHttp::Failure(HttpFailure::Protocol));
    s.f.Game().CheckInternetAccess([&](bool ok, const std::string& body) { heard.emplace_back(ok, body); });
    s.f.Advance(0.1);
    EXPECT_EQ(heard, (std::vector<std::pair<bool, std::string>>{
                         {true, "<html>hello</html>"}, {false, ""}, {false, ""}}));
}

}  // namespace
}  // namespace bv

namespace bv {
namespace {

// Shipped files with one of them gone.
class AssetsWithout final : public AssetSource {
  public:
    AssetsWithout(const AssetSource& all, std::string missing) : all_(all), missing_(std::move(missing)) {}
    std::optional<std::string> ReadText(const std::string& path) const override {
        if (path == missing_) return std::nullopt;
        return all_.ReadText(path);
    }

  private:
    const AssetSource& all_;
    std::string missing_;
};

// A start that fails before the app's services exist says why, and the app still goes away cleanly.
TEST(StartFlow, AMissingLanguageFileRefusesTheStartAndTheAppGoesCleanly) {
    testing::GameFixture f;
    AssetsWithout assets(f.assets, "i18n/en.json");
    auto app = std::make_unique<GameApp>(
        GameServices{f.log, f.clock, f.random, f.storage, f.settings, assets, f.analytics, f.audio});
    std::string error;
    EXPECT_FALSE(app->Boot(&error));
    EXPECT_EQ(error, "localisation file i18n/en.json is missing");
    app.reset();
}

}  // namespace
}  // namespace bv
