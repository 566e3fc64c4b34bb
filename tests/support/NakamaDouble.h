#pragma once

// A stand-in for the game server's REST gateway on 127.0.0.1, for the leaderboard's tests, the
// benchmarks and playing by hand: accounts and leaderboards in memory, session tokens as the real
// server writes them (HS256, with an expiry), the real error bodies, and faults on demand.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bv::test {

// What the double can be told to do in place of answering.
enum class DoubleFault {
    None,
    Refuse,              // stop listening: this connection drops, later ones are refused
    Stall,               // accept and never answer
    Slow,                // answer after the slow delay (1 s unless set), the body a byte at a time
    ExpiredToken,        // 401 "Auth token invalid"
    UnknownLeaderboard,  // 404 "Leaderboard not found."
    ServerError,         // 500
    Garbage,             // 200 with a body that is not JSON
    CutShort,            // 200 whose body stops halfway, the connection closed
};
const char* DoubleFaultName(DoubleFault fault);
std::optional<DoubleFault> DoubleFaultFromName(std::string_view name);
// Every fault but None, for tests that go through them all.
std::vector<DoubleFault> AllDoubleFaults();

// One request as it arrived: the parts two clients of the server must agree on.
struct RecordedRequest {
    std::string endpoint;  // authenticate, refresh, write, delete, list, users, account, or unknown
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> query;  // decoded, in order of arrival
    std::map<std::string, std::string> headers;              // authorization, content-type, accept
    std::string body;
};

struct DoubleRecord {
    std::string ownerId;
    std::string username;
    long long score = 0;
    long long subscore = 0;
    int numScore = 0;
    std::string metadata = "{}";
    std::int64_t updateTime = 0;
};

class NakamaDouble {
  public:
    struct Options {
        std::string serverKey = "defaultkey";
        // The eleven leaderboards the game uses: <prefix>Area1..10 and <prefix>Tops.
        std::string prefix = "GP";
        int tokenSeconds = 60;
        int refreshSeconds = 3600;
    };
    NakamaDouble();
    explicit NakamaDouble(Options options);
    ~NakamaDouble();
    NakamaDouble(const NakamaDouble&) = delete;
    NakamaDouble& operator=(const NakamaDouble&) = delete;

    // Listens on 127.0.0.1:port (0: a free one) in a thread of its own; returns the port.
    int Start(int port = 0);
    void Stop();
    int Port() const { return port_; }
    bool Listening() const;

    // The double's wall clock, in Unix seconds (the system's unless set): tokens expire by it.
    void SetClock(std::function<std::int64_t()> now);

    // Faults. A call fault hits the n-th request from now (1 = the next); an endpoint fault every
    // request to it until cleared. A delay holds every answer that long first.
    void FailCall(int n, DoubleFault fault);
    void FailEndpoint(const std::string& endpoint, DoubleFault fault);
    void ClearFaults();
    void SetDelay(std::chrono::milliseconds delay);
    void SetSlowDelay(std::chrono::milliseconds delay);
    // Stops listening now (a refused connection from here on).
    void Refuse();

    // Data. A seeded player has an account (without a device) and a record on the leaderboard.
    std::string SeedPlayer(const std::string& username, const std::string& leaderboard, long long score,
                           long long subscore, const std::string& metadata);
    void SeedPlayers(int count, unsigned seed = 7);
    void SetAccountMetadata(const std::string& userId, const std::string& metadata);
    std::string UserIdOfDevice(const std::string& deviceId) const;
    // The leaderboard's records in rank order; nullopt for one the server does not have.
    std::optional<std::vector<DoubleRecord>> Records(const std::string& leaderboard) const;
    std::vector<std::string> Leaderboards() const;
    // A token for the user that expired a minute ago, signed as the server signs.
    std::string ExpiredTokenFor(const std::string& userId) const;

    std::vector<RecordedRequest> Requests() const;
    void ClearRequests();

    struct State;  // public for the handlers in the source file

  private:
    Options options_;
    std::unique_ptr<State> state_;
    int port_ = 0;
};

}  // namespace bv::test
