// The loader's remote configuration through the real HTTP client against servers on this machine:
// every kind of answer, and the servers that never answer or answer a byte at a time, ends on the
// map or the update popup within the request's timeout, without a frame ever waiting for the network.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "backend/native/CurlHttp.h"
#include "session/LevelManager.h"
#include "support/GameFixture.h"
#include "support/LoopbackServer.h"

namespace bv {
namespace {

using SteadyClock = std::chrono::steady_clock;

bool HasLine(const Log& log, const std::string& line) {
    for (const auto& l : log.Lines())
        if (l.text == line) return true;
    return false;
}

struct Outcome {
    std::string scene;
    bool updatePopup = false;
    double seconds = 0;       // from boot to the map or the popup, real time
    double longestFrame = 0;  // the longest single frame, real time
};

// Boots from the loader with the configuration at `base` and runs frames at the game's pace until
// the map is in place or the update popup shows (at most 15 s).
Outcome RunLoader(testing::GameFixture& f, CurlHttp& http, const std::string& base, double timeout) {
    f.settings.Set("REMOTE_CONFIG_URL", base);
    f.settings.Set("REMOTE_CONFIG_TIMEOUT_SECONDS", timeout);
    f.http = &http;
    Outcome out;
    const auto start = SteadyClock::now();
    EXPECT_TRUE(f.BootFromLoader()) << f.bootError;
    while (SteadyClock::now() - start < std::chrono::seconds(15)) {
        const auto t0 = SteadyClock::now();
        f.Advance(1.0 / 60);
        out.longestFrame =
            std::max(out.longestFrame, std::chrono::duration<double>(SteadyClock::now() - t0).count());
        out.updatePopup = f.app->Popups().IsVisible("UpdatePopup");
        if (out.updatePopup || (f.app->SceneName() == "_Map" && !f.app->Levels().Changing())) break;
        http.WaitForActivity(1.0 / 60);
    }
    out.seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
    out.scene = f.app->SceneName();
    return out;
}

TEST(RemoteConfigLoopback, EveryAnswerEndsOnTheMapOrTheUpdatePopup) {
    struct Case {
        const char* name;
        std::function<void(httplib::Response&)> answer;
        bool update;
        const char* line;
        const char* ip;
        int port;
    };
    const Case cases[] = {
        {"a good file",
         [](httplib::Response& r) {
             r.set_content(R"({"NakamaServerIP":"play.example.test","NakamaServerPort":7443})",
                           "application/json");
         },
         false, "MandatoryUpdateVersion: 0", "play.example.test", 7443},
        {"an update above the version",
         [](httplib::Response& r) { r.set_content(R"({"MandatoryUpdateVersion": 40})", "application/json"); },
         true, "MandatoryUpdateVersion: 40", "127.0.0.1", 7350},
        {"an empty body", [](httplib::Response& r) { r.set_content("", "application/json"); }, false,
         "Connection Failed", "10.1.1.1", 9000},
        {"not found",
         [](httplib::Response& r) {
             r.status = 404;
             r.set_content("no such file", "text/plain");
         },
         false, "Connection Failed", "10.1.1.1", 9000},
        {"invalid JSON",
         [](httplib::Response& r) { r.set_content("{\"NakamaServerPort\": ", "application/json"); }, false,
         "Vornhalt: Exception on parsing json", "10.1.1.1", 9000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::LoopbackServer server;
        std::string asked;
        server.Http().Get(".*", [&](const httplib::Request& req, httplib::Response& res) {
            asked = req.path;
            c.answer(res);
        });
        server.Start();
        testing::GameFixture f;
        f.settings.Set("MARKET_NAME", "Bazaar");  // a market that honours the update
        f.storage.prefs.SetString("NSIP", "10.1.1.1");
        f.storage.prefs.SetInt("NSPort", 9000);
        CurlHttp http(f.log);
        Outcome out = RunLoader(f, http, server.Url(""), 2);
        EXPECT_EQ(asked, "/quorrel/" + f.app->Build().CONFIG_FILE_NAME + ".json");
        EXPECT_EQ(out.updatePopup, c.update);
        EXPECT_EQ(out.scene, c.update ? "Loader" : "_Map");
        EXPECT_LT(out.seconds, 2 + 3.0);
        EXPECT_LT(out.longestFrame, 0.5) << "a frame waited for the network";
        EXPECT_TRUE(HasLine(f.log, "Fetching data...")) << c.name;
        EXPECT_TRUE(HasLine(f.log, c.line)) << c.line;
        EXPECT_EQ(f.Prefs().NakamaServerIP(), c.ip);
        EXPECT_EQ(f.Prefs().NakamaServerPort(), c.port);
        f.app.reset();  // before the client it used
    }
}

TEST(RemoteConfigLoopback, ServersThatNeverFinishEndOnTheMapAfterTheTimeout) {
    const double timeout = 1.0;
    // Accepts the connection and never answers.
    {
        test::SilentServer silent;
        testing::GameFixture f;
        CurlHttp http(f.log);
        Outcome out = RunLoader(f, http, silent.Url(""), timeout);
        EXPECT_EQ(out.scene, "_Map");
        EXPECT_GE(out.seconds, timeout);
        EXPECT_LT(out.seconds, timeout + 3.0);
        EXPECT_LT(out.longestFrame, 0.5) << "a frame waited for the network";
        EXPECT_TRUE(HasLine(f.log, "Connection Failed"));
        f.app.reset();
    }
    // Answers a byte every tenth of a second, for longer than the timeout.
    {
        test::LoopbackServer slow;
        slow.Http().Get(".*", [&slow](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/json",
                                             [&slow](std::size_t, httplib::DataSink& sink) {
                                                 if (slow.Stopping()) return false;
                                                 std::this_thread::sleep_for(std::chrono::milliseconds(100));
                                                 sink.write("{", 1);
                                                 return true;
                                             });
        });
        slow.Start();
        testing::GameFixture f;
        CurlHttp http(f.log);
        Outcome out = RunLoader(f, http, slow.Url(""), timeout);
        EXPECT_EQ(out.scene, "_Map");
        EXPECT_LT(out.seconds, timeout + 3.0);
        EXPECT_LT(out.longestFrame, 0.5) << "a frame waited for the network";
        EXPECT_TRUE(HasLine(f.log, "Connection Failed"));
        f.app.reset();
        slow.Stop();
    }
    // Nobody listens: refused at once, nothing of the timeout is spent.
    {
        testing::GameFixture f;
        CurlHttp http(f.log);
        Outcome out = RunLoader(f, http, "http://127.0.0.1:" + std::to_string(test::RefusingPort()), 30);
        EXPECT_EQ(out.scene, "_Map");
        EXPECT_LT(out.seconds, 5.0);
        EXPECT_TRUE(HasLine(f.log, "Connection Failed"));
        f.app.reset();
    }
}

}  // namespace
}  // namespace bv
