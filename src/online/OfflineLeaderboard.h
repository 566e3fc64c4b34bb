/*
 * Stands in for the online service by sending each asynchronous operation through Fail, which
 * returns a result that is already resolved, so callers run their usual error path without
 * waiting. GetUserScore is the exception: it needs no server and still gives a score.
 */
#pragma once

#include "online/LeaderboardService.h"

namespace bv {

// The leaderboard when the game has no game server to reach (benchmarks, most tests): every
// operation fails at once with "no game server".
class OfflineLeaderboard final : public LeaderboardService {
  public:
    Async<OnlineResult<bool>> CheckSessionExpiration() override { return Fail<bool>(); }
    void GetUserScore(int& score, int& towersPower) override;
    Async<OnlineResult<LeaderboardRecord>> SendLeaderboardScore() override {
        return Fail<LeaderboardRecord>();
    }
    Async<OnlineResult<LeaderboardRecord>> ResetLeaderboardScore() override {
        return Fail<LeaderboardRecord>();
    }
    Async<OnlineResult<std::vector<LeaderboardRecord>>> GetLeaderboardCurrentAreaList() override {
        return Fail<std::vector<LeaderboardRecord>>();
    }
    Async<OnlineResult<std::vector<LeaderboardRecord>>> GetLeaderboardTopList() override {
        return Fail<std::vector<LeaderboardRecord>>();
    }
    Async<OnlineResult<std::vector<LeaderboardRecord>>> GetLeaderboardCurrentUserRecord() override {
        return Fail<std::vector<LeaderboardRecord>>();
    }
    Async<OnlineResult<bool>> IsUserBlocked() override { return Fail<bool>(); }
    // Nothing in this class sets the name, so it stays empty.
    const std::string& Username() const override { return username_; }
    // No result is ever pending, so there is nothing to cancel.
    void CancelAll() override {}

  private:
    template <class T>
    static Async<OnlineResult<T>> Fail() {
        Async<OnlineResult<T>> result;
        // T{} only fills the value's place. For IsUserBlocked that is false, the same as a real
        // "not blocked", so callers must look at the success flag first.
        result.Resolve(OnlineResult<T>{false, "no game server", T{}});
        return result;
    }
    std::string username_;
};

}  // namespace bv
