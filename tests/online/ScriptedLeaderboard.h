#pragma once

#include <string>
#include <vector>

#include "online/LeaderboardService.h"

namespace bv::testing {

// A game server that answers only when the test says so. Every call is written down in order and
// leaves its answer pending in the slot of its kind; CancelAll drops the pending answers (a copy
// the test kept can still be resolved, as a reply that arrives too late would be).
class ScriptedLeaderboard final : public LeaderboardService {
  public:
    template <class T>
    using Slot = Async<OnlineResult<T>>;
    using List = std::vector<LeaderboardRecord>;

    Slot<bool> CheckSessionExpiration() override { return Ask("CheckSessionExpiration", session); }
    void GetUserScore(int& score, int& towersPower) override {
        PlayerStanding s = standing ? standing() : PlayerStanding{};
        towersPower = s.towersPower;
        score = s.towersPower + 10 * s.currentLevelNumber;
    }
    Slot<LeaderboardRecord> SendLeaderboardScore() override { return Ask("SendLeaderboardScore", send); }
    Slot<LeaderboardRecord> ResetLeaderboardScore() override { return Ask("ResetLeaderboardScore", reset); }
    Slot<List> GetLeaderboardCurrentAreaList() override { return Ask("GetLeaderboardCurrentAreaList", area); }
    Slot<List> GetLeaderboardTopList() override { return Ask("GetLeaderboardTopList", tops); }
    Slot<List> GetLeaderboardCurrentUserRecord() override {
        return Ask("GetLeaderboardCurrentUserRecord", userRecord);
    }
    Slot<bool> IsUserBlocked() override { return Ask("IsUserBlocked", blocked); }
    const std::string& Username() const override { return username; }
    void CancelAll() override {
        ++cancels;
        session = {};
        send = reset = {};
        area = tops = userRecord = {};
        blocked = {};
    }

    template <class T>
    static void Succeed(const Slot<T>& slot, T value) {
        slot.Resolve(OnlineResult<T>{true, "", std::move(value)});
    }
    template <class T>
    static void Fail(const Slot<T>& slot) {
        slot.Resolve(OnlineResult<T>{false, "connection refused", T{}});
    }

    std::string username = "dune-fox-31";
    std::vector<std::string> calls;
    int cancels = 0;
    Slot<bool> session, blocked;
    Slot<LeaderboardRecord> send, reset;
    Slot<List> area, tops, userRecord;

  private:
    template <class T>
    Slot<T> Ask(const char* name, Slot<T>& slot) {
        calls.emplace_back(name);
        slot = {};
        return slot;
    }
};

// A record as the server lists it.
inline LeaderboardRecord Record(int rank, const std::string& username, int score, int level,
                                const std::string& metadata) {
    LeaderboardRecord r;
    r.leaderboardId = "Area1";
    r.ownerId = "id-" + username;
    r.username = username;
    r.rank = std::to_string(rank);
    r.score = std::to_string(score);
    r.subscore = std::to_string(level);
    r.metadata = metadata;
    return r;
}

}  // namespace bv::testing
