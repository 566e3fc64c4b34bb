// The leaderboard's costs: reading a long record list, and the screen's whole refresh (sign-in, the
// eleven deletions, the two writes, both lists, the block check) against the game server's double on
// loopback, driven as the game's frame loop drives it. max_poll_us is the longest single Poll: a
// request must never hold up a frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include <nlohmann/json.hpp>

#include "online/NakamaReplies.h"
#include "support/NakamaRig.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

std::string ListOf(int count) {
    nlohmann::json records = nlohmann::json::array();
    for (int i = 0; i < count; ++i)
        records.push_back(
            {{"leaderboard_id", "GPTops"},
             {"owner_id", "5b1e0c2a-3d4f-4a6b-8c9d-0e1f2a3b4c" + std::to_string(10 + i % 90)},
             {"username", "Player" + std::to_string(i)},
             {"score", std::to_string(900000 - i * 7)},
             {"subscore", std::to_string(1 + i % 525)},
             {"num_score", 3},
             {"metadata", R"({"TowersPower": 1520, "PlayerUsername": "Guest", "LevelNumber": "87"})"},
             {"create_time", "2026-07-16T11:28:59Z"},
             {"update_time", "2026-07-16T11:28:59Z"},
             {"rank", std::to_string(i + 1)},
             {"max_num_score", 1000000}});
    return nlohmann::json{{"records", records}, {"next_cursor", "Y3Vyc29y"}, {"rank_count", "57000"}}.dump();
}

void BM_ParseRecordList1000(benchmark::State& state) {
    const std::string body = ListOf(1000);
    for (auto _ : state) {
        auto list = bv::nakama::ParseRecordList(body, nullptr);
        if (!list || list->records.size() != 1000) state.SkipWithError("the list did not parse");
        benchmark::DoNotOptimize(list);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_ParseRecordList1000)->Unit(benchmark::kMillisecond);

// Polls once a frame as the app does; the rest of the frame the host waits for the network (what
// the simulator does while a request is in flight), at most a 60th of a second.
template <class T>
bool Drive(bv::test::NakamaRig& rig, const bv::Async<T>& result, double& longestPoll) {
    auto start = SteadyClock::now();
    while (!result.Ready()) {
        auto before = SteadyClock::now();
        rig.http.Poll();
        longestPoll =
            std::max(longestPoll, std::chrono::duration<double>(SteadyClock::now() - before).count());
        if (result.Ready()) break;
        if (SteadyClock::now() - start > std::chrono::seconds(20)) return false;
        rig.http.WaitForActivity(1.0 / 60);
    }
    return result.Value().ok;
}

void BM_LeaderboardRefresh(benchmark::State& state) {
    bv::test::NakamaRigOptions options;
    options.timeoutSeconds = 5;
    bv::test::NakamaRig rig(options);
    rig.server.SeedPlayers(60);
    rig.server.SetDelay(std::chrono::milliseconds(state.range(0)));
    double longestPoll = 0;
    int requests = 0;
    for (auto _ : state) {
        // A manager of its own each time, so every refresh signs in as the first one of a run does.
        auto manager = std::make_unique<bv::NakamaManager>(rig.http, *rig.prefs, rig.settings, rig.build,
                                                           rig.log, rig.clock);
        manager->standing = [&rig] { return rig.standing; };
        rig.server.ClearRequests();
        bool ok = Drive(rig, manager->CheckSessionExpiration(), longestPoll) &&
                  Drive(rig, manager->SendLeaderboardScore(), longestPoll) &&
                  Drive(rig, manager->GetLeaderboardCurrentAreaList(), longestPoll) &&
                  Drive(rig, manager->GetLeaderboardTopList(), longestPoll) &&
                  Drive(rig, manager->IsUserBlocked(), longestPoll);
        if (!ok) state.SkipWithError("the refresh failed");
        requests = static_cast<int>(rig.server.Requests().size());
    }
    state.counters["max_poll_us"] = longestPoll * 1e6;
    state.counters["requests"] = requests;
}
BENCHMARK(BM_LeaderboardRefresh)->Arg(0)->Iterations(30)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LeaderboardRefresh)->Arg(50)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
