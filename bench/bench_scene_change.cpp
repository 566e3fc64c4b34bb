// Start-up and scene changes as the player meets them: from the boot to the map's first frame that
// takes a tap (with the configuration server refusing, and with one that never answers), and a
// change from the map into an area behind the fader. Each figure is wall time at real speed: the
// processor time of the work plus the game time the changes wait (the splash, the bar, the fades),
// reported apart. Memory: the heap after twenty changes map -> area -> map against after the first.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <string>

#include "BenchServices.h"
#include "platform/Http.h"
#include "platform/Node.h"
#include "platform/World.h"
#include "session/GameApp.h"
#include "session/LevelManager.h"

namespace bv {
namespace {

// A server that refuses at once, or one that takes every request and never answers until the
// request's own timeout (as the real client reports it).
class BenchHttp final : public HttpClient {
  public:
    BenchHttp(bool refuses, World* const* world) : refuses_(refuses), world_(world) {}
    HttpRequestId Send(HttpRequest request, std::function<void(const HttpResponse&)> done) override {
        const double due = (*world_ ? (*world_)->TimeSeconds() : 0) + (refuses_ ? 0 : request.timeoutSeconds);
        pending_.push_back({next_, due, std::move(done)});
        return next_++;
    }
    void Cancel(HttpRequestId id) override {
        std::erase_if(pending_, [id](auto& p) { return p.id == id; });
    }
    void Poll() override {
        const double now = *world_ ? (*world_)->TimeSeconds() : 0;
        auto due = std::move(pending_);
        pending_.clear();
        for (auto& p : due) {
            if (p.due > now) {
                pending_.push_back(std::move(p));
                continue;
            }
            HttpResponse r;
            r.failure = refuses_ ? HttpFailure::Connect : HttpFailure::Timeout;
            p.done(r);
        }
    }
    std::size_t InFlight() const override { return pending_.size(); }

  private:
    struct Pending {
        HttpRequestId id;
        double due;
        std::function<void(const HttpResponse&)> done;
    };
    bool refuses_;
    World* const* world_;
    std::vector<Pending> pending_;
    HttpRequestId next_ = 1;
};

using Clock = std::chrono::steady_clock;
using bench::BenchServices;

// Frames of 1/60 s until `done`, timing the processor's part; returns the game seconds they took.
template <class F>
double RunUntil(BenchServices& s, GameApp& app, F done, double& cpuSeconds) {
    const double start = app.GetWorld().TimeSeconds();
    const auto t0 = Clock::now();
    while (!done() && app.GetWorld().TimeSeconds() - start < 60) {
        s.clock.AdvanceTicks(kSimFrame);
        app.Frame(kSimFrame);
    }
    cpuSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
    return app.GetWorld().TimeSeconds() - start;
}

bool MapTakesTaps(GameApp& app) {
    if (app.SceneName() != "_Map" || app.Levels().Changing()) return false;
    Node* start = app.GetWorld().SceneRoot().Find("startButton");
    return start && app.GetWorld().Pointer().HitTest(start->WorldPosition()) == start;
}

void ColdStartToMap(benchmark::State& state, bool serverAnswersNever) {
    double cpu = 0, game = 0;
    for (auto _ : state) {
        BenchServices s;
        World* world = nullptr;
        BenchHttp http(!serverAnswersNever, &world);
        GameServices services = s.Services();
        services.http = &http;
        const auto t0 = Clock::now();
        GameApp app(services);
        std::string error;
        if (!app.Boot(&error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        world = &app.GetWorld();
        cpu += std::chrono::duration<double>(Clock::now() - t0).count();
        game += RunUntil(
            s, app, [&] { return MapTakesTaps(app); }, cpu);
        if (!MapTakesTaps(app)) state.SkipWithError("the map never took a tap");
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = cpu / n * 1000;
    state.counters["game_ms"] = game / n * 1000;
    state.counters["wall_ms_at_real_speed"] = (cpu + game) / n * 1000;
}

void BM_ColdStartToMapServerRefuses(benchmark::State& state) {
    ColdStartToMap(state, false);
}
void BM_ColdStartToMapServerNeverAnswers(benchmark::State& state) {
    ColdStartToMap(state, true);
}

// Map -> area behind the fader, until the area takes taps (the fade-out lets them through).
void BM_MapToArea(benchmark::State& state) {
    BenchServices s;
    World* world = nullptr;
    BenchHttp http(true, &world);
    GameServices services = s.Services();
    services.http = &http;
    GameApp app(services);
    std::string error;
    if (!app.Boot(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    world = &app.GetWorld();
    double cpu = 0, game = 0;
    RunUntil(
        s, app, [&] { return MapTakesTaps(app); }, cpu);
    cpu = 0;
    std::size_t afterFirst = 0;
    int changes = 0;
    for (auto _ : state) {
        app.Levels().SceneFaderInOut("Area1");
        game += RunUntil(
            s, app, [&] { return app.Game() && !app.Levels().Changing(); }, cpu);
        ++changes;
        // Back to the map (not timed apart: it is the same change the other way).
        double ignored = 0;
        app.Levels().SceneFaderInOut("_Map");
        RunUntil(
            s, app, [&] { return MapTakesTaps(app); }, ignored);
        if (changes == 1) afterFirst = mallinfo2().uordblks;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = cpu / n * 1000;
    state.counters["game_ms"] = game / n * 1000;
    state.counters["wall_ms_at_real_speed"] = (cpu + game) / n * 1000;
    state.counters["heap_growth_pct_since_first"] =
        afterFirst ? (static_cast<double>(mallinfo2().uordblks) - static_cast<double>(afterFirst)) /
                         static_cast<double>(afterFirst) * 100
                   : 0;
}

BENCHMARK(BM_ColdStartToMapServerRefuses)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ColdStartToMapServerNeverAnswers)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MapToArea)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace bv

BENCHMARK_MAIN();
