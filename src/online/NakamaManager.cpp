/*
 * Signs the device in to the game server and runs score uploads, record lists and the blocked
 * check as chains of callbacks that end in an Async result. A networked operation first calls
 * ServerAddress, which may drop the session; then Call, which needs a session, passes the request
 * to Exchange, which turns the answer into an Outcome. CheckSessionExpiration has to finish before
 * the other requests, or without a session they end at once with a "not signed in" error.
 * CancelAll ends running chains by cancelling their requests and moving the generation counter on.
 */
#include "online/NakamaManager.h"

#include <algorithm>

#include "online/NakamaReplies.h"
#include "persistence/MarketConstants.h"
#include "persistence/PlayerPrefsManager.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Settings.h"

namespace bv {

namespace {

template <class T>
Async<OnlineResult<T>> Failed(std::string error) {
    Async<OnlineResult<T>> result;
    result.Resolve(OnlineResult<T>{false, std::move(error), T{}});
    return result;
}

std::string Describe(const HttpResponse& r) {
    std::string what = HttpFailureName(r.failure);
    return r.error.empty() ? what : what + " (" + nakama::Printable(r.error) + ")";
}

void Replace(std::string& text, const std::string& secret) {
    // An empty secret has to be left alone: find matches an empty string at every position, so the
    // loop would insert stars without end.
    if (secret.empty()) return;
    for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at))
        text.replace(at, secret.size(), "***");
}

}  // namespace

// The timeout is held between 0.1 and 120 seconds: a setting of 0 gives 0.1, one of 500 gives 120.
// The references are kept, so the objects behind them must outlive the manager.
NakamaManager::NakamaManager(HttpClient& http, PlayerPrefsManager& prefs, const Settings& settings,
                             const BuildConstants& build, Log& log, const Clock& clock)
    : http_(http),
      prefs_(prefs),
      log_(log),
      clock_(clock),
      scheme_(settings.GetString("NAKAMA_SERVER_SCHEME", "http")),
      serverKey_(settings.GetString("NAKAMA_SERVER_KEY")),
      deviceId_(settings.GetString("DEVICE_ID")),
      timeoutSeconds_(std::clamp(settings.GetDouble("NAKAMA_TIMEOUT_SECONDS", 5.0), 0.1, 120.0)) {
    if (build.MARKET_NAME == MarketName::Google_International) {
        areaPreName_ = "GPArea";
        topsPreName_ = "GPTops";
    }
}

NakamaManager::~NakamaManager() {
    // The HTTP client outlives the manager: no answer may reach it once it has gone.
    CancelAll();
}

// Cancelled operations leave their Async unresolved, since no done callback runs. The new
// generation also stops an answer that still gets through: Exchange compares it with the number
// taken when the request was sent.
void NakamaManager::CancelAll() {
    for (HttpRequestId id : inFlight_) http_.Cancel(id);
    inFlight_.clear();
    ++generation_;
}

std::string NakamaManager::Redact(std::string text) const {
    Replace(text, serverKey_);
    Replace(text, nakama::Base64(serverKey_ + ":"));
    Replace(text, deviceId_);
    if (session_) {
        Replace(text, session_->token);
        Replace(text, session_->refreshToken);
    }
    return text;
}

// The scene's callback wins whenever it is set. Without it towersPower stays 0, so at level 7
// GetUserScore gives 0 + 10 x 7 = 70.
PlayerStanding NakamaManager::Standing() const {
    if (standing) return standing();
    // Without a scene the stored progress stands in; the towers' power is only known to a scene.
    PlayerStanding s;
    s.currentLevelNumber = prefs_.CurrentLevel();
    s.currentArea = prefs_.CurrentArea();
    s.gems = prefs_.GemAmount();
    s.coins = prefs_.CoinAmount();
    s.energy = prefs_.EnergyAmount();
    return s;
}

void NakamaManager::GetUserScore(int& score, int& towersPower) {
    if (prefs_.IsUserBlocked()) {
        score = towersPower = 1;
        return;
    }
    PlayerStanding s = Standing();
    towersPower = s.towersPower;
    // A power of 250 at level 12 gives 250 + 120 = 370. The sum is made in 64 bits and then
    // clamped, because int arithmetic could overflow, which is undefined behaviour.
    long long sum = static_cast<long long>(s.towersPower) + 10LL * s.currentLevelNumber;
    score = static_cast<int>(std::clamp<long long>(sum, INT32_MIN, INT32_MAX));
}

// Stores the address in baseUrl_, which Exchange uses, so an operation must call this before its
// first request. The pointer must not be null: the log line reads the reason through it.
std::optional<std::string> NakamaManager::ServerAddress(std::string* why) {
    std::optional<std::string> url =
        nakama::BaseUrl(scheme_, prefs_.NakamaServerIP(), prefs_.NakamaServerPort(), why);
    if (!url) {
        log_.Error("vornhalt: The game server's address is unusable: " + nakama::Printable(*why));
        return std::nullopt;
    }
    // baseUrl_ starts empty, so the first good address also takes this branch, with no session to
    // drop.
    if (*url != baseUrl_) {
        // A session belongs to the server that made it.
        if (session_) log_.Info("vornhalt: The game server moved to " + *url + "; signing in there");
        session_.reset();
        baseUrl_ = *url;
    }
    return url;
}

// Sends one request and reports ok only for HTTP status 200, otherwise an error that starts with
// the step, such as "sign-in: HTTP 503". It doesn't retry; Call and SignIn decide that from the
// raw response, which is why done gets both. The token is read at the moment of sending, so a
// repeat after a new sign-in carries the new one.
void NakamaManager::Exchange(const nakama::Call& call, const std::string& step,
                             std::function<void(const HttpResponse&, Outcome)> done) {
    HttpRequest request =
        nakama::MakeRequest(call, baseUrl_, serverKey_, session_ ? session_->token : "", timeoutSeconds_);
    // Send returns the id only after the callback has been built, so the callback reads it through
    // this shared cell.
    auto id = std::make_shared<HttpRequestId>(0);
    const std::uint64_t generation = generation_;
    *id = http_.Send(std::move(request), [this, id, generation, step, done](const HttpResponse& r) {
        inFlight_.erase(*id);
        if (generation != generation_) return;
        Outcome out;
        if (!r.Done()) {
            out.error = Redact(step + ": " + Describe(r));
        } else if (r.status != 200) {
            std::string message = nakama::ErrorMessage(r.body);
            out.error =
                Redact(step + ": HTTP " + std::to_string(r.status) + (message.empty() ? "" : " " + message));
        } else {
            out.ok = true;
            out.body = r.body;
        }
        done(r, std::move(out));
    });
    inFlight_.insert(*id);
}

void NakamaManager::Call(nakama::Call call, std::string step, Done done) {
    if (!session_) {
        done(Outcome{false, step + ": not signed in", ""});
        return;
    }
    Exchange(call, step, [this, call, step, done](const HttpResponse& r, Outcome out) {
        if (r.Done() && r.status == 401) {
            // The server no longer takes the token (it expired early, or was revoked): a new
            // session, then the same call once more. A second refusal is the answer.
            log_.Info("vornhalt: The game server refused the session; signing in again");
            // A failed sign-in ends the call with the sign-in's own error instead of the 401. The
            // repeat goes straight to Exchange and not back to Call, so a second 401 cannot start
            // another round.
            Authenticate([this, call, step, done](std::string error) {
                if (!error.empty()) {
                    done(Outcome{false, error, ""});
                    return;
                }
                Exchange(call, step, [done](const HttpResponse&, Outcome again) { done(std::move(again)); });
            });
            return;
        }
        done(std::move(out));
    });
}

// Returns an empty text on success, else the error. The reply and the token's claims must both be
// readable before session_ is replaced, so a bad answer leaves the former session in place.
std::string NakamaManager::AdoptSession(std::string_view body) {
    std::string why;
    std::optional<nakama::SessionReply> reply = nakama::ParseSession(body, &why);
    if (!reply) return "sign-in: " + why;
    std::optional<nakama::TokenClaims> claims = nakama::ReadToken(reply->token);
    if (!claims) return "sign-in: the session token cannot be read";
    Session s;
    s.token = reply->token;
    s.refreshToken = reply->refreshToken;
    s.userId = claims->userId;
    s.username = claims->username;
    s.createTime = clock_.NowUtcSeconds();
    s.expireTime = claims->expiresAt;
    // Without a readable refresh token the time stays 0, and SignIn then takes the device sign-in,
    // since now >= 0 holds.
    if (std::optional<nakama::TokenClaims> refresh = nakama::ReadToken(reply->refreshToken))
        s.refreshExpireTime = refresh->expiresAt;
    session_ = std::move(s);
    username_ = session_->username;
    prefs_.SetNakamaAuthToken(session_->token);
    log_.Info("vornhalt: Session expired. New session created: " + nakama::Printable(session_->userId) + " " +
              nakama::Printable(session_->username));
    return "";
}

void NakamaManager::Authenticate(std::function<void(std::string)> done) {
    if (!nakama::IsUsableDeviceId(deviceId_)) {
        done("sign-in: this device has no usable id");
        return;
    }
    Exchange(nakama::AuthenticateDevice(deviceId_), "sign-in",
             [this, done](const HttpResponse&, Outcome out) {
                 done(out.ok ? AdoptSession(out.body) : out.error);
             });
}

// Prefers the refresh token and falls back to the device. With a refreshExpireTime of 1000, a
// refresh is tried at 999 but not at 1000.
void NakamaManager::SignIn(std::function<void(std::string)> done) {
    const std::int64_t now = clock_.NowUtcSeconds();
    if (!session_ || session_->refreshToken.empty() || now >= session_->refreshExpireTime) {
        Authenticate(std::move(done));
        return;
    }
    Exchange(nakama::RefreshSession(session_->refreshToken), "session refresh",
             [this, done](const HttpResponse& r, Outcome out) {
                 if (out.ok) {
                     done(AdoptSession(out.body));
                     return;
                 }
                 // The server answered but will not refresh (revoked, account gone): the device signs
                 // in anew, once. Without an answer at all a second try would only wait again.
                 if (r.Done()) {
                     Authenticate(done);
                     return;
                 }
                 done(out.error);
             });
}

Async<OnlineResult<bool>> NakamaManager::CheckSessionExpiration() {
    std::string why;
    if (!ServerAddress(&why)) return Failed<bool>(why);
    // The value tells the two successes apart: true for a session that was kept, false for one
    // just made, by refresh or by device. The expiry second itself counts as expired.
    if (session_ && clock_.NowUtcSeconds() < session_->expireTime) {
        log_.Info("vornhalt: Session is not expired : " + nakama::Printable(session_->userId) + " " +
                  nakama::Printable(session_->username));
        log_.Info("vornhalt: Session create time: " + std::to_string(session_->createTime));
        log_.Info("vornhalt: Session expire time: " + std::to_string(session_->expireTime));
        Async<OnlineResult<bool>> result;
        result.Resolve(OnlineResult<bool>{true, "", true});
        return result;
    }
    Async<OnlineResult<bool>> result;
    SignIn([result](std::string error) {
        result.Resolve(error.empty() ? OnlineResult<bool>{true, "", false}
                                     : OnlineResult<bool>{false, error, false});
    });
    return result;
}

// Deletes the player's records one board at a time: index 0 is area 1, index LeaderboardAreaCount
// is the tops board, and a higher index ends the chain with an empty error. If there were 3 areas,
// index 3 would be tops and index 4 the end. The first failure stops the chain.
void NakamaManager::DeleteFrom(std::size_t index, std::function<void(std::string)> done) {
    const int areas = PlayerPrefsManager::LeaderboardAreaCount;
    if (index > static_cast<std::size_t>(areas)) {
        done("");
        return;
    }
    std::string id =
        index < static_cast<std::size_t>(areas) ? AreaId(static_cast<int>(index) + 1) : topsPreName_;
    Call(nakama::DeleteRecord(id), "delete " + id, [this, index, id, done](Outcome out) {
        if (!out.ok) {
            done(out.error);
            return;
        }
        if (!nakama::IsEmptyAnswer(out.body)) {
            done("delete " + id + ": the answer is not JSON");
            return;
        }
        DeleteFrom(index + 1, done);
    });
}

// Clears the player's records from the area boards and the tops board before writing, so a player
// who changed area doesn't stay listed in the old one. A failure resolves the result with that
// step's error; steps already done are not undone.
void NakamaManager::Upload(nakama::RecordMetadata metadata, long long score, long long subscore, int area,
                           Async<OnlineResult<LeaderboardRecord>> result) {
    std::string text = nakama::WriteMetadata(metadata);
    std::string areaId = AreaId(area);
    DeleteFrom(0, [this, text, score, subscore, areaId, result](std::string error) {
        if (!error.empty()) {
            result.Resolve({false, error, {}});
            return;
        }
        Call(nakama::WriteRecord(areaId, score, subscore, text), "write " + areaId,
             [this, text, score, subscore, areaId, result](Outcome out) {
                 if (!out.ok) {
                     result.Resolve({false, out.error, {}});
                     return;
                 }
                 std::string why;
                 std::optional<LeaderboardRecord> record = nakama::ParseRecord(out.body, &why);
                 if (!record) {
                     result.Resolve({false, "write " + areaId + ": " + why, {}});
                     return;
                 }
                 std::string topsStep = "write " + topsPreName_;
                 // The area board's record is held in the callback until the tops board has
                 // answered, because it is the value returned. The tops record is parsed only to
                 // check the answer.
                 Call(nakama::WriteRecord(topsPreName_, score, subscore, text), topsStep,
                      [first = std::move(*record), topsStep, result](Outcome tops) {
                          std::string why;
                          if (!tops.ok)
                              result.Resolve({false, tops.error, {}});
                          else if (!nakama::ParseRecord(tops.body, &why))
                              result.Resolve({false, topsStep + ": " + why, {}});
                          else
                              result.Resolve({true, "", first});
                      });
             });
    });
}

// The area is checked first because AreaId would build a name from any number, while DeleteFrom
// covers only areas 1 to LeaderboardAreaCount. A blocked player uploads score and power 1, but the
// real level still goes out as the subscore and in the metadata.
Async<OnlineResult<LeaderboardRecord>> NakamaManager::SendLeaderboardScore() {
    std::string why;
    if (!ServerAddress(&why)) return Failed<LeaderboardRecord>(why);
    PlayerStanding s = Standing();
    if (s.currentArea < 1 || s.currentArea > PlayerPrefsManager::LeaderboardAreaCount)
        return Failed<LeaderboardRecord>("area " + std::to_string(s.currentArea) + " has no leaderboard");
    int score = 0;
    int towersPower = 0;
    GetUserScore(score, towersPower);
    nakama::RecordMetadata m{towersPower, prefs_.PlayerUsername(), s.currentLevelNumber, s.gems, s.coins,
                             s.energy};
    Async<OnlineResult<LeaderboardRecord>> result;
    Upload(std::move(m), score, s.currentLevelNumber, s.currentArea, result);
    return result;
}

// Writes score 1 and subscore 1 to area 1 whatever the current area is, so no area check is
// needed. The metadata gets power 1 but keeps the real level, gems, coins and energy.
Async<OnlineResult<LeaderboardRecord>> NakamaManager::ResetLeaderboardScore() {
    std::string why;
    if (!ServerAddress(&why)) return Failed<LeaderboardRecord>(why);
    PlayerStanding s = Standing();
    nakama::RecordMetadata m{1, prefs_.PlayerUsername(), s.currentLevelNumber, s.gems, s.coins, s.energy};
    Async<OnlineResult<LeaderboardRecord>> result;
    Upload(std::move(m), 1, 1, 1, result);
    return result;
}

Async<OnlineResult<std::vector<LeaderboardRecord>>> NakamaManager::List(std::string leaderboardId,
                                                                        bool ownerOnly, int limit) {
    using Records = std::vector<LeaderboardRecord>;
    std::string why;
    if (!ServerAddress(&why)) return Failed<Records>(why);
    std::vector<std::string> owners;
    if (ownerOnly && session_) owners.push_back(session_->userId);
    Async<OnlineResult<Records>> result;
    std::string step = "list " + leaderboardId;
    Call(nakama::ListRecords(leaderboardId, owners, limit), step,
         [this, step, ownerOnly, result](Outcome out) {
             if (!out.ok) {
                 result.Resolve({false, out.error, {}});
                 return;
             }
             std::string why;
             std::optional<nakama::RecordList> list = nakama::ParseRecordList(out.body, &why);
             if (!list) {
                 result.Resolve({false, step + ": " + why, {}});
                 return;
             }
             for (const std::string& skipped : list->skipped)
                 log_.Warning("vornhalt: " + step + " left out a record: " + nakama::Printable(skipped));
             // The answer keeps the owner's records in a list of their own; the caller gets that
             // one or the general one, not both. Records that could not be read don't make the
             // operation fail.
             result.Resolve({true, "", ownerOnly ? std::move(list->ownerRecords) : std::move(list->records)});
         });
    return result;
}

Async<OnlineResult<std::vector<LeaderboardRecord>>> NakamaManager::GetLeaderboardCurrentAreaList() {
    return List(AreaId(Standing().currentArea), false, kListLimit);
}

Async<OnlineResult<std::vector<LeaderboardRecord>>> NakamaManager::GetLeaderboardTopList() {
    return List(topsPreName_, false, kListLimit);
}

Async<OnlineResult<std::vector<LeaderboardRecord>>> NakamaManager::GetLeaderboardCurrentUserRecord() {
    return List(AreaId(Standing().currentArea), true, 1);
}

Async<OnlineResult<bool>> NakamaManager::IsUserBlocked() {
    std::string why;
    if (!ServerAddress(&why)) return Failed<bool>(why);
    Async<OnlineResult<bool>> result;
    std::vector<std::string> ids;
    if (session_) ids.push_back(session_->userId);
    Call(nakama::GetUsers(ids), "account", [this, result](Outcome out) {
        if (!out.ok) {
            result.Resolve({false, out.error, false});
            return;
        }
        std::string why;
        std::optional<std::string> metadata = nakama::ParseFirstUserMetadata(out.body, &why);
        if (!metadata) {
            result.Resolve({false, "account: " + why, false});
            return;
        }
        // Metadata that is not JSON is logged and counts as a successful answer of not blocked,
        // while a failed request or an unreadable answer gives an error. Callers must look at ok
        // before value.
        std::optional<bool> blocked = nakama::IsBlockedMetadata(*metadata);
        if (!blocked) {
            log_.Error("Vornhalt: Exception on parsing json");
            result.Resolve({true, "", false});
            return;
        }
        result.Resolve({true, "", *blocked});
    });
    return result;
}

}  // namespace bv
