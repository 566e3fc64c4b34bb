#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "online/LeaderboardService.h"
#include "online/NakamaWire.h"
#include "platform/Http.h"

namespace bv {

class Clock;
class Log;
class PlayerPrefsManager;
class Settings;
struct BuildConstants;

// The game's client of its game server, spoken over the server's REST gateway through the process's
// HTTP client (never a socket or a thread of its own). The device signs in anonymously; a score goes
// to the area's leaderboard and to the all-areas one; both lists are read for the leaderboard screen,
// and the account's metadata says whether the server blocked the player.
//
// The server's address is read from the preferences at the start of every operation, so an address
// the remote configuration stored after the manager was made is used from the next operation on; a
// session made with another server is dropped then. The session token and the server key never reach
// the log or an error text.
class NakamaManager final : public LeaderboardService {
  public:
    NakamaManager(HttpClient& http, PlayerPrefsManager& prefs, const Settings& settings,
                  const BuildConstants& build, Log& log, const Clock& clock);
    ~NakamaManager() override;
    NakamaManager(const NakamaManager&) = delete;
    NakamaManager& operator=(const NakamaManager&) = delete;

    Async<OnlineResult<bool>> CheckSessionExpiration() override;
    void GetUserScore(int& score, int& towersPower) override;
    Async<OnlineResult<LeaderboardRecord>> SendLeaderboardScore() override;
    Async<OnlineResult<LeaderboardRecord>> ResetLeaderboardScore() override;
    Async<OnlineResult<std::vector<LeaderboardRecord>>> GetLeaderboardCurrentAreaList() override;
    Async<OnlineResult<std::vector<LeaderboardRecord>>> GetLeaderboardTopList() override;
    Async<OnlineResult<std::vector<LeaderboardRecord>>> GetLeaderboardCurrentUserRecord() override;
    Async<OnlineResult<bool>> IsUserBlocked() override;
    const std::string& Username() const override { return username_; }
    void CancelAll() override;

    static constexpr int kListLimit = 50;
    const std::string& AreaPreName() const { return areaPreName_; }
    const std::string& TopsPreName() const { return topsPreName_; }
    std::size_t RequestsInFlight() const { return inFlight_.size(); }
    // The session's user id; empty before the first sign-in.
    std::string UserId() const { return session_ ? session_->userId : std::string(); }

  private:
    struct Session {
        std::string token;
        std::string refreshToken;
        std::string userId;
        std::string username;
        std::int64_t createTime = 0;
        std::int64_t expireTime = 0;
        std::int64_t refreshExpireTime = 0;
    };
    // The end of one call: the answer's body, or what went wrong (safe to show).
    struct Outcome {
        bool ok = false;
        std::string error;
        std::string body;
    };
    using Done = std::function<void(Outcome)>;

    PlayerStanding Standing() const;
    std::optional<std::string> ServerAddress(std::string* why);
    // One call with the session; a 401 signs in again with the device once and repeats it once.
    void Call(nakama::Call call, std::string step, Done done);
    void Exchange(const nakama::Call& call, const std::string& step,
                  std::function<void(const HttpResponse&, Outcome)> done);
    void SignIn(std::function<void(std::string)> done);
    void Authenticate(std::function<void(std::string)> done);
    std::string AdoptSession(std::string_view body);
    void Upload(nakama::RecordMetadata metadata, long long score, long long subscore, int area,
                Async<OnlineResult<LeaderboardRecord>> result);
    void DeleteFrom(std::size_t index, std::function<void(std::string)> done);
    Async<OnlineResult<std::vector<LeaderboardRecord>>> List(std::string leaderboardId, bool ownerOnly,
                                                             int limit);
    std::string AreaId(int area) const { return areaPreName_ + std::to_string(area); }
    // Outside words (the transport's, the server's) with anything secret taken out.
    std::string Redact(std::string text) const;

    HttpClient& http_;
    PlayerPrefsManager& prefs_;
    Log& log_;
    const Clock& clock_;
    std::string scheme_;
    std::string serverKey_;
    std::string deviceId_;
    double timeoutSeconds_;
    std::string areaPreName_ = "Area";
    std::string topsPreName_ = "Tops";
    std::string username_;
    std::optional<Session> session_;
    std::string baseUrl_;
    std::set<HttpRequestId> inFlight_;
    // Moves on with every CancelAll: an operation begun before it stops at its next step.
    std::uint64_t generation_ = 0;
};

}  // namespace bv
