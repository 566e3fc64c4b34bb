#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Routine.h"

namespace bv {

// One leaderboard record as the leaderboard screen uses it: every field as text.
struct LeaderboardRecord {
    std::string leaderboardId;
    std::string ownerId;
    std::string username;  // the owner's user name on the game server
    std::string rank;
    std::string score;
    std::string subscore;  // the level
    std::string metadata;  // the record's metadata, a JSON object as text
};

// The outcome of one asynchronous game-server operation: the value, or the error of the first step
// that failed (safe to log: it never carries the server key or a session token).
template <class T>
struct OnlineResult {
    bool ok = false;
    std::string error;
    T value{};
};

// What the scene tells the leaderboard service about the player when it uploads a score.
struct PlayerStanding {
    int towersPower = 0;  // CardManager::GetAllCardsPower
    int currentLevelNumber = 1;
    int currentArea = 1;
    int gems = 0;
    int coins = 0;
    int energy = 0;
};

// The game's face of the game server (NakamaManager is the one implementation; the leaderboard
// screen's tests use a fake). Every operation completes on the main loop; none opens a session by
// itself: callers first await CheckSessionExpiration().
class LeaderboardService {
  public:
    virtual ~LeaderboardService() = default;

    // true when the existing session is still valid, false when a new one was made.
    virtual Async<OnlineResult<bool>> CheckSessionExpiration() = 0;
    // score = towers power + 10 x level, both 1 for a blocked player. No network.
    virtual void GetUserScore(int& score, int& towersPower) = 0;
    virtual Async<OnlineResult<LeaderboardRecord>> SendLeaderboardScore() = 0;
    virtual Async<OnlineResult<LeaderboardRecord>> ResetLeaderboardScore() = 0;
    virtual Async<OnlineResult<std::vector<LeaderboardRecord>>> GetLeaderboardCurrentAreaList() = 0;
    virtual Async<OnlineResult<std::vector<LeaderboardRecord>>> GetLeaderboardTopList() = 0;
    virtual Async<OnlineResult<std::vector<LeaderboardRecord>>> GetLeaderboardCurrentUserRecord() = 0;
    virtual Async<OnlineResult<bool>> IsUserBlocked() = 0;

    // The user name the server gave the device account (set with every new session).
    virtual const std::string& Username() const = 0;
    // Stops every request in flight; their results never arrive. The screen calls it when it closes.
    virtual void CancelAll() = 0;
    // Set by the game scene: the player's standing at the moment of an upload.
    std::function<PlayerStanding()> standing;
};

}  // namespace bv
