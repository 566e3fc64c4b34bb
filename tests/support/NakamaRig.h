#pragma once

// The game's leaderboard client wired to the game server's double over real HTTP on loopback, as
// the game runs it: the libcurl client polled like a frame loop, the preferences in memory.

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "backend/native/CurlHttp.h"
#include "online/NakamaManager.h"
#include "persistence/MarketConstants.h"
#include "persistence/PlayerPrefsManager.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/MemoryStores.h"
#include "platform/Settings.h"
#include "support/NakamaDouble.h"

namespace bv::test {

// A wall clock both sides read (the double from its own thread), moved by the test.
class SharedClock final : public Clock {
  public:
    SharedClock()
        : now_(std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
                   .count()) {}
    std::int32_t NowUtcSeconds() const override { return static_cast<std::int32_t>(now_.load()); }
    std::int64_t Now() const { return now_.load(); }
    void Advance(std::int64_t seconds) { now_ += seconds; }

  private:
    std::atomic<std::int64_t> now_;
};

struct NakamaRigOptions {
    NakamaDouble::Options server;
    std::string market = "Google_International";
    std::string serverKey = "defaultkey";
    std::string deviceId = "desk-7f3a9c1e0b2d4e6f";
    double timeoutSeconds = 2.0;
};

class NakamaRig {
  public:
    explicit NakamaRig(NakamaRigOptions options = {}) : options_(options), server(options.server) {
        server.SetClock([this] { return clock.Now(); });
        const int port = server.Start();
        settings.Set("MARKET_NAME", options.market);
        settings.Set("NAKAMA_SERVER_KEY", options.serverKey);
        settings.Set("DEVICE_ID", options.deviceId);
        settings.Set("NAKAMA_TIMEOUT_SECONDS", options.timeoutSeconds);
        settings.Set("NAKAMA_SERVER_IP", "127.0.0.1");
        settings.Set("NAKAMA_SERVER_PORT", port);
        build = LoadBuildConstants(settings, log);
        prefs = std::make_unique<PlayerPrefsManager>(store, log, build, settings, nullptr);
        manager = std::make_unique<NakamaManager>(http, *prefs, settings, build, log, clock);
        manager->standing = [this] { return standing; };
    }
    ~NakamaRig() {
        manager.reset();
        server.Stop();
    }

    // Polls as a frame loop would until the result is there; nullopt when it never came within
    // `seconds` (a hung operation fails the test rather than hanging it).
    template <class T>
    std::optional<T> Await(const Async<T>& result, double seconds = 15) {
        auto start = std::chrono::steady_clock::now();
        while (!result.Ready()) {
            http.Poll();
            if (result.Ready()) break;
            if (std::chrono::steady_clock::now() - start > std::chrono::duration<double>(seconds))
                return std::nullopt;
            if (http.InFlight() > 0)
                http.WaitForActivity(0.005);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return result.Value();
    }

    // Signs in and uploads the standing; the upload's result.
    std::optional<OnlineResult<LeaderboardRecord>> SignInAndUpload() {
        auto session = Await(manager->CheckSessionExpiration());
        if (!session || !session->ok)
            return session ? OnlineResult<LeaderboardRecord>{false, session->error, {}}
                           : std::optional<OnlineResult<LeaderboardRecord>>{};
        return Await(manager->SendLeaderboardScore());
    }

    std::string AllLog() const {
        std::string all;
        for (const LogLine& line : log.Lines()) all += line.text + "\n";
        return all;
    }

    NakamaRigOptions options_;
    SharedClock clock;
    Log log;
    MemoryPrefStore store;
    Settings settings;
    BuildConstants build;
    std::unique_ptr<PlayerPrefsManager> prefs;
    CurlHttp http{log};
    NakamaDouble server;
    std::unique_ptr<NakamaManager> manager;
    PlayerStanding standing{1520, 87, 3, 40, 1200, 96};
};

}  // namespace bv::test
