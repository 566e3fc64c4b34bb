#include "support/NakamaDouble.h"

#include <httplib.h>
#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <random>
#include <stdexcept>
#include <thread>

#include <nlohmann/json.hpp>

namespace bv::test {

using nlohmann::json;

namespace {

// Two different keys keep the token kinds apart: a refresh token sent as a session token fails
// Verify on its signature, and the other way round.
constexpr const char* kSessionKey = "defaultencryptionkey";
constexpr const char* kRefreshKey = "defaultrefreshencryptionkey";

// Libsodium's encoded length counts the closing NUL, so the string is cut at it: 3 bytes reserve 5
// characters and return 4.
std::string B64Url(std::string_view bytes) {
    std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    out.resize(out.find('\0'));
    return out;
}

// Decodes with the given libsodium variant. The text's own length is room enough, since 4
// characters carry at most 3 bytes. With no ignore list and no end pointer, a stray character
// fails the whole decode and gives nullopt.
std::optional<std::string> FromB64(std::string_view text, int variant) {
    std::string out(text.size(), '\0');
    std::size_t len = 0;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(),
                          nullptr, &len, nullptr, variant) != 0)
        return std::nullopt;
    out.resize(len);
    return out;
}

// Returns the 32 raw bytes of HMAC-SHA256, which may hold NULs, so the string is built with an
// explicit size. The init call takes a key of any length.
std::string Hmac(std::string_view key, std::string_view text) {
    unsigned char mac[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256_state st;
    crypto_auth_hmacsha256_init(&st, reinterpret_cast<const unsigned char*>(key.data()), key.size());
    crypto_auth_hmacsha256_update(&st, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    crypto_auth_hmacsha256_final(&st, mac);
    return std::string(reinterpret_cast<char*>(mac), sizeof mac);
}

// Makes a random version 4 UUID: byte 6 gets the high nibble 4 (0xAB becomes 0x4B) and byte 8 the
// top bits 10 (0xFF becomes 0xBF). The dashes before bytes 4, 6, 8 and 10 land at characters 8,
// 13, 18 and 23, where IsUuid expects them.
std::string NewUuid() {
    unsigned char b[16];
    randombytes_buf(b, sizeof b);
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) s += '-';
        s += kHex[b[i] >> 4];
        s += kHex[b[i] & 15];
    }
    return s;
}

// Checks the shape alone: 36 characters, four dashes and hex digits of either case. Version bits
// are not looked at, and an id that passes may still belong to nobody.
bool IsUuid(std::string_view s) {
    if (s.size() != 36) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// Formats seconds since the epoch as UTC, so 0 gives 1970-01-01T00:00:00Z. It uses gmtime_r with a
// local tm, which shares no static buffer between threads.
std::string Rfc3339(std::int64_t t) {
    std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm{};
    gmtime_r(&tt, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

// Draws from 52 values, the first 26 lower case and the rest upper: 1 gives 'b', 27 gives 'B'.
std::string RandomLetters(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) {
        unsigned v = randombytes_uniform(52);
        s += static_cast<char>(v < 26 ? 'a' + v : 'A' + (v - 26));
    }
    return s;
}

// The return value says whether the text was understood; out holds the value and is left as it was
// when the text is refused, so a caller's default survives.
bool ParseBool(const std::string& v, bool& out) {
    if (v == "true" || v == "1" || v == "t" || v == "TRUE" || v == "True") return out = true, true;
    if (v == "false" || v == "0" || v == "f" || v == "FALSE" || v == "False") return out = false, true;
    return false;
}

// A 64-bit request number, as a string or a number.
std::optional<long long> Int64Of(const json& v) {
    // Whole JSON numbers pass here; fractions, booleans and null fall through to nullopt.
    if (v.is_number_integer()) return v.get<long long>();
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        // The longest 64-bit value, -9223372036854775808, has 20 characters, so longer text is
        // refused before it is parsed.
        if (s.empty() || s.size() > 20) return std::nullopt;
        try {
            std::size_t used = 0;
            long long n = std::stoll(s, &used);
            // Text left over after the digits is refused: "12x" uses 2 of 3 characters. Numbers
            // out of range throw in stoll and end as nullopt too.
            if (used == s.size()) return n;
        } catch (const std::exception&) {
        }
    }
    return std::nullopt;
}

// One user, keyed by id in State::accounts. The metadata is JSON kept as text, and deviceId stays
// empty for players made by SeedPlayer.
struct Account {
    std::string id;
    std::string username;
    std::string deviceId;
    std::string metadata = "{}";
    std::int64_t created = 0;
};

// What a route returns before it becomes an HTTP response. When unauthenticated is set, the body
// must be JSON with a "message" string, because Handle copies that into the WWW-Authenticate
// header.
struct Answer {
    int status = 200;
    std::string body;
    bool unauthenticated = false;
};

// Builds the error body from an HTTP status and a gRPC status code. Code 16, unauthenticated, also
// sets the flag that adds the WWW-Authenticate header.
Answer Error(int status, int code, const std::string& message) {
    Answer a{status, json{{"code", code}, {"message", message}}.dump(), code == 16};
    return a;
}

}  // namespace

// These names are what DoubleFaultFromName reads back, so each must stay unique. The switch has no
// default, which lets a compiler warn about an enumerator without a name; "?" covers values
// outside the enum.
const char* DoubleFaultName(DoubleFault fault) {
    switch (fault) {
        case DoubleFault::None:
            return "none";
        case DoubleFault::Refuse:
            return "refuse";
        case DoubleFault::Stall:
            return "stall";
        case DoubleFault::Slow:
            return "slow";
        case DoubleFault::ExpiredToken:
            return "expired";
        case DoubleFault::UnknownLeaderboard:
            return "unknown";
        case DoubleFault::ServerError:
            return "500";
        case DoubleFault::Garbage:
            return "garbage";
        case DoubleFault::CutShort:
            return "cut";
    }
    return "?";
}

// Leaves out None, which is no fault. DoubleFaultFromName searches this list, so a new fault has
// to be added here before its name can be read.
std::vector<DoubleFault> AllDoubleFaults() {
    return {DoubleFault::Refuse,
            DoubleFault::Stall,
            DoubleFault::Slow,
            DoubleFault::ExpiredToken,
            DoubleFault::UnknownLeaderboard,
            DoubleFault::ServerError,
            DoubleFault::Garbage,
            DoubleFault::CutShort};
}

std::optional<DoubleFault> DoubleFaultFromName(std::string_view name) {
    for (DoubleFault f : AllDoubleFaults())
        if (name == DoubleFaultName(f)) return f;
    if (name == "none") return DoubleFault::None;
    return std::nullopt;
}

// Everything the server threads and the test thread share. The mutex guards the clock, maps,
// request log, call count and delays; the two atomics can be read without it. The helpers below do
// not lock: their callers hold mu already, and it is not recursive.
struct NakamaDouble::State {
    Options options;
    httplib::Server server;
    std::thread thread;
    mutable std::mutex mu;
    // Signalled by Stop, to end stalls and delays early.
    std::condition_variable wake;
    std::atomic<bool> stopping{false};
    std::atomic<bool> listening{false};
    // Seconds since the epoch, from the system clock until SetClock replaces it. Token expiry and
    // record times both come from here.
    std::function<std::int64_t()> now = [] {
        return static_cast<std::int64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                             std::chrono::system_clock::now().time_since_epoch())
                                             .count());
    };
    std::map<std::string, Account> accounts;                            // by user id
    std::map<std::string, std::string> devices;                         // device id -> user id
    // A board exists when its key is present, even with no records. Since operator[] would create
    // one, the routes test contains() first.
    std::map<std::string, std::map<std::string, DoubleRecord>> boards;  // id -> owner -> record
    std::vector<RecordedRequest> requests;
    // Counts requests from 1 and is not reset, so the absolute numbers in callFaults match once at
    // most.
    long long calls = 0;
    std::map<long long, DoubleFault> callFaults;  // absolute call number -> fault
    std::map<std::string, DoubleFault> endpointFaults;
    std::chrono::milliseconds delay{0};
    std::chrono::milliseconds slowDelay{1000};

    std::int64_t Now() const { return now(); }

    // Must not take mu, because FailCall calls it with the lock held. It does not join the thread
    // either, because Handle calls it from a server thread; joining is left to Stop.
    void StopListening() {
        listening = false;
        server.stop();
    }

    // Builds a JWT: header and payload in base64url joined by a dot, then the HMAC of exactly that
    // text. Verify recomputes the signature over the same part, up to the second dot.
    std::string Token(const Account& a, const std::string& tid, bool refresh, std::int64_t exp) const {
        json payload = {{"tid", tid}, {"uid", a.id}, {"usn", a.username}, {"exp", exp}, {"iat", Now()}};
        std::string head = B64Url(R"({"alg":"HS256","typ":"JWT"})") + "." + B64Url(payload.dump());
        return head + "." + B64Url(Hmac(refresh ? kRefreshKey : kSessionKey, head));
    }

    // Both tokens share one tid but differ in key and lifetime. "created" is written only for a
    // new account and is absent otherwise.
    json Session(const Account& a, bool created) const {
        std::string tid = NewUuid();
        json s = json::object();
        if (created) s["created"] = true;
        s["token"] = Token(a, tid, false, Now() + options.tokenSeconds);
        s["refresh_token"] = Token(a, tid, true, Now() + options.refreshSeconds);
        return s;
    }

    // The user a signed, unexpired token names, or null.
    const Account* Verify(const std::string& token, bool refresh) const {
        // Finds the two dots that part header, payload and signature. With no first dot, b takes
        // npos as well, so one test covers both cases.
        std::size_t a = token.find('.');
        std::size_t b = a == std::string::npos ? a : token.find('.', a + 1);
        if (b == std::string::npos) return nullptr;
        std::optional<std::string> sig =
            FromB64(token.substr(b + 1), sodium_base64_VARIANT_URLSAFE_NO_PADDING);
        // The signature is checked before the payload is decoded, so the claims read below are
        // ones signed with this key.
        if (!sig || *sig != Hmac(refresh ? kRefreshKey : kSessionKey, token.substr(0, b))) return nullptr;
        std::optional<std::string> payload =
            FromB64(token.substr(a + 1, b - a - 1), sodium_base64_VARIANT_URLSAFE_NO_PADDING);
        if (!payload) return nullptr;
        // Parsing without exceptions gives a discarded value on bad JSON, which is_object() then
        // refuses.
        json claims = json::parse(*payload, nullptr, false);
        if (!claims.is_object() || !claims.contains("exp") || !claims["exp"].is_number_integer() ||
            !claims.contains("uid") || !claims["uid"].is_string())
            return nullptr;
        // The token ends at exp itself: with exp 1000 it works at 999 and is refused at 1000.
        if (Now() >= claims["exp"].get<std::int64_t>()) return nullptr;
        // The pointer leads into the accounts map, whose elements keep their address when others
        // are added. Use it while mu is held.
        auto it = accounts.find(claims["uid"].get<std::string>());
        return it == accounts.end() ? nullptr : &it->second;
    }

    // Expects Basic credentials of the form key:password in padded standard base64 and compares
    // the part before the first colon; what follows is ignored. A failed decode leaves colon at
    // npos, so pair is not dereferenced. On false, refusal holds the answer to send.
    bool ServerKeyOk(const httplib::Request& req, Answer& refusal) const {
        std::string auth = req.get_header_value("Authorization");
        if (auth.empty()) return refusal = Error(401, 16, "Server key required"), false;
        if (auth.rfind("Basic ", 0) != 0) return refusal = Error(401, 16, "Server key invalid"), false;
        std::optional<std::string> pair = FromB64(auth.substr(6), sodium_base64_VARIANT_ORIGINAL);
        std::size_t colon = pair ? pair->find(':') : std::string::npos;
        if (colon == std::string::npos || pair->substr(0, colon) != options.serverKey)
            return refusal = Error(401, 16, "Server key invalid"), false;
        return true;
    }

    // Returns the signed-in account, or null with refusal filled in. A missing header and a bad
    // token get different messages, while a wrong scheme counts as a bad token.
    const Account* Bearer(const httplib::Request& req, Answer& refusal) const {
        std::string auth = req.get_header_value("Authorization");
        if (auth.empty()) return refusal = Error(401, 16, "Auth token required"), nullptr;
        const Account* a = auth.rfind("Bearer ", 0) == 0 ? Verify(auth.substr(7), false) : nullptr;
        if (!a) refusal = Error(401, 16, "Auth token invalid");
        return a;
    }

    // Orders by score, then subscore, both highest first, then by the earlier update, then by
    // owner id. The unique id makes the order total, so ranks do not vary between calls: (100, 5)
    // set at time 10 comes before (100, 5) set at 20, and both before (100, 4). The board must
    // exist, since at() throws, and the pointers hold only while the board is unchanged.
    std::vector<std::pair<std::string, const DoubleRecord*>> Ranked(const std::string& board) const {
        std::vector<std::pair<std::string, const DoubleRecord*>> out;
        for (const auto& [owner, r] : boards.at(board)) out.emplace_back(owner, &r);
        std::sort(out.begin(), out.end(), [](const auto& x, const auto& y) {
            const DoubleRecord& a = *x.second;
            const DoubleRecord& b = *y.second;
            if (a.score != b.score) return a.score > b.score;
            if (a.subscore != b.subscore) return a.subscore > b.subscore;
            if (a.updateTime != b.updateTime) return a.updateTime < b.updateTime;
            return x.first < y.first;
        });
        return out;
    }

    // Follows protobuf's JSON form, where 64-bit numbers are strings and zero values are left out,
    // so a client must read a missing score as 0. A rank of 0 is left out as well. The record
    // keeps one time, which serves as both create_time and update_time.
    json RecordJson(const std::string& board, const DoubleRecord& r, long long rank) const {
        json j = json::object();
        j["leaderboard_id"] = board;
        j["owner_id"] = r.ownerId;
        if (!r.username.empty()) j["username"] = r.username;
        if (r.score) j["score"] = std::to_string(r.score);
        if (r.subscore) j["subscore"] = std::to_string(r.subscore);
        j["num_score"] = r.numScore;
        j["metadata"] = r.metadata;
        j["create_time"] = Rfc3339(r.updateTime);
        j["update_time"] = Rfc3339(r.updateTime);
        if (rank) j["rank"] = std::to_string(rank);
        j["max_num_score"] = 1000000;
        return j;
    }

    // Counts from 1, and gives 0 when the owner has no record. It sorts the whole board on each
    // call.
    long long RankOf(const std::string& board, const std::string& owner) const {
        auto ranked = Ranked(board);
        for (std::size_t i = 0; i < ranked.size(); ++i)
            if (ranked[i].first == owner) return static_cast<long long>(i) + 1;
        return 0;
    }

    json UserJson(const Account& a) const {
        json u = {{"id", a.id},
                  {"username", a.username},
                  {"metadata", a.metadata},
                  {"create_time", Rfc3339(a.created)},
                  {"update_time", Rfc3339(a.created)}};
        return u;
    }

    // Signs a device in, creating its account when allowed. The order of the checks decides which
    // error a request with several problems gets: server key, create flag, body, device id, then
    // username.
    Answer Authenticate(const httplib::Request& req) {
        Answer refusal;
        if (!ServerKeyOk(req, refusal)) return refusal;
        bool create = true;
        if (req.has_param("create") && !ParseBool(req.get_param_value("create"), create))
            return Error(400, 3, "invalid value for create");
        std::string username = req.get_param_value("username");
        json body = json::parse(req.body, nullptr, false);
        if (body.is_discarded() || (!body.is_object() && !body.is_null()))
            return Error(400, 3, "proto: syntax error (line 1:1): unexpected token");
        std::string id = body.is_object() && body.contains("id") && body["id"].is_string()
                             ? body["id"].get<std::string>()
                             : "";
        if (id.empty()) return Error(400, 3, "Device ID is required.");
        // Runs before the length test, so a short id with a space gets the message about spaces.
        // The cast keeps UTF-8 bytes from 0x80 up from looking negative and being refused as
        // control characters.
        for (char c : id)
            if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F)
                return Error(400, 3, "Device ID invalid, no spaces or control characters allowed.");
        if (id.size() < 10 || id.size() > 128)
            return Error(400, 3, "Device ID invalid, must be 10-128 bytes.");
        for (char c : username)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                return Error(400, 3, "Username invalid, no spaces or control characters allowed.");
        if (username.size() > 128) return Error(400, 3, "Username invalid, must be 1-128 bytes.");
        // A known device gets a new session for its old account, whatever username or create flag
        // came with the request.
        if (auto it = devices.find(id); it != devices.end())
            return {200, Session(accounts.at(it->second), false).dump()};
        if (!create) return Error(404, 5, "User account not found.");
        Account a;
        a.id = NewUuid();
        a.username = username.empty() ? RandomLetters(10) : username;
        // Names are unique across all accounts, including seeded ones, so a device asking for a
        // seeded player's name gets 409.
        for (const auto& [uid, other] : accounts)
            if (other.username == a.username) return Error(409, 6, "Username is already in use.");
        a.deviceId = id;
        a.created = Now();
        // Both maps are written together: the sign-in above looks up the device's user id with
        // at(), which throws if the account is missing.
        accounts[a.id] = a;
        devices[id] = a.id;
        return {200, Session(a, true).dump()};
    }

    // Trades a refresh token for a new pair under a new tid. The server key is needed here as for
    // sign-in. No list of issued tokens is kept, so earlier ones stay valid until their own exp.
    Answer Refresh(const httplib::Request& req) {
        Answer refusal;
        if (!ServerKeyOk(req, refusal)) return refusal;
        json body = json::parse(req.body, nullptr, false);
        std::string token = body.is_object() && body.contains("token") && body["token"].is_string()
                                ? body["token"].get<std::string>()
                                : "";
        if (token.empty()) return Error(400, 3, "Refresh token is required.");
        const Account* a = Verify(token, true);
        if (!a) return Error(401, 16, "Refresh token invalid or expired.");
        return {200, Session(*a, false).dump()};
    }

    // Stores a score for the signed-in user and answers with the record as it now stands, which
    // may hold an older, better score than the one sent. Token, board and body are checked in that
    // order, and nothing changes until all checks pass.
    Answer Write(const httplib::Request& req, const std::string& board) {
        Answer refusal;
        const Account* a = Bearer(req, refusal);
        if (!a) return refusal;
        if (!boards.contains(board)) return Error(404, 5, "Leaderboard not found.");
        json body = json::parse(req.body, nullptr, false);
        if (body.is_discarded() || !body.is_object())
            return Error(400, 3, "Invalid input, record score value is required.");
        // A score or subscore that is missing from the body counts as 0.
        long long score = 0;
        long long subscore = 0;
        if (body.contains("score")) {
            auto v = Int64Of(body["score"]);
            if (!v) return Error(400, 3, "proto: invalid value for int64 field score");
            score = *v;
        }
        if (body.contains("subscore")) {
            auto v = Int64Of(body["subscore"]);
            if (!v) return Error(400, 3, "proto: invalid value for int64 field subscore");
            subscore = *v;
        }
        std::string metadata;
        if (body.contains("metadata")) {
            if (!body["metadata"].is_string())
                return Error(400, 3, "proto: invalid value for string field metadata");
            metadata = body["metadata"].get<std::string>();
            json parsed = json::parse(metadata, nullptr, false);
            // Metadata arrives as a string holding a JSON object. The empty string does not parse
            // but is let through, and means none was given.
            if (!metadata.empty() && (parsed.is_discarded() || !parsed.is_object()))
                return Error(400, 3, "Metadata value must be JSON, if provided.");
        }
        if (score < 0 || subscore < 0) return Error(500, 13, "Error writing score to leaderboard.");
        auto& records = boards[board];
        auto it = records.find(a->id);
        if (it == records.end()) {
            DoubleRecord r;
            r.ownerId = a->id;
            r.username = a->username;
            r.score = score;
            r.subscore = subscore;
            r.numScore = 1;
            r.metadata = metadata.empty() ? "{}" : metadata;
            r.updateTime = Now();
            // Points the iterator at the new record, so the answer below is built the same way for
            // a first write and a later one.
            it = records.emplace(a->id, r).first;
        } else {
            // The best of the two, as the game's leaderboards keep it.
            DoubleRecord& r = it->second;
            // Counts every accepted write, also one that does not beat the record.
            ++r.numScore;
            // Over a stored (100, 5), a write of (100, 7) wins and (90, 99) does not. A losing
            // write changes neither metadata nor time, so the record keeps its place among equals.
            // A winning write without metadata keeps the old text.
            if (score > r.score || (score == r.score && subscore > r.subscore)) {
                r.score = score;
                r.subscore = subscore;
                if (!metadata.empty()) r.metadata = metadata;
                r.updateTime = Now();
            }
        }
        return {200, RecordJson(board, it->second, RankOf(board, a->id)).dump()};
    }

    // Removes the user's record from one board and leaves the account. Deleting a record that is
    // not there also answers 200.
    Answer Delete(const httplib::Request& req, const std::string& board) {
        Answer refusal;
        const Account* a = Bearer(req, refusal);
        if (!a) return refusal;
        if (!boards.contains(board)) return Error(404, 5, "Leaderboard not found.");
        boards[board].erase(a->id);
        return {200, "{}"};
    }

    // Answers with a page of the ranking, the records of named owners, or both. Empty results are
    // left out of the JSON rather than sent as empty arrays.
    Answer List(const httplib::Request& req, const std::string& board) {
        Answer refusal;
        if (!Bearer(req, refusal)) return refusal;
        if (!boards.contains(board)) return Error(404, 5, "Leaderboard not found.");
        std::vector<std::string> owners;
        for (std::size_t i = 0, n = req.get_param_value_count("owner_ids"); i < n; ++i) {
            owners.push_back(req.get_param_value("owner_ids", i));
            if (!IsUuid(owners.back())) return Error(400, 3, "One or more owner IDs are invalid.");
        }
        std::string cursor = req.get_param_value("cursor");
        int limit = 1;
        // Asking for owners without a limit or a cursor gives owner records alone; either of those
        // two brings the page back.
        bool page = owners.empty() || !cursor.empty();
        if (req.has_param("limit")) {
            const std::string& text = req.get_param_value("limit");
            try {
                std::size_t used = 0;
                limit = std::stoi(text, &used);
                // stoi stops at the first odd character, so "10x" would read as 10. Comparing the
                // used length sends it to the same error as text with no digits.
                if (used != text.size()) throw std::invalid_argument(text);
            } catch (const std::exception&) {
                return Error(400, 3,
                             "type mismatch, parameter: limit, error: strconv.ParseInt: parsing \"" + text +
                                 "\": invalid syntax");
            }
            page = true;
        }
        if (limit < 1 || limit > 1000)
            return Error(400, 3, "Invalid limit - limit must be between 1 and 1000.");
        std::size_t offset = 0;
        // A cursor is base64url of "board:offset". The prefix check refuses one taken from another
        // board, and the digits after the colon give the index of the page's first record.
        if (!cursor.empty()) {
            std::optional<std::string> raw = FromB64(cursor, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
            if (!raw || raw->rfind(board + ":", 0) != 0)
                return Error(400, 3, "Cursor is invalid or expired.");
            offset = std::strtoull(raw->c_str() + board.size() + 1, nullptr, 10);
        }
        auto ranked = Ranked(board);
        json out = json::object();
        if (page) {
            json records = json::array();
            for (std::size_t i = offset; i < ranked.size() && i < offset + static_cast<std::size_t>(limit);
                 ++i)
                records.push_back(RecordJson(board, *ranked[i].second, static_cast<long long>(i) + 1));
            if (!records.empty()) out["records"] = records;
            // With 25 records and a limit of 10, the pages start at 0, 10 and 20. The first two
            // carry a cursor to the next; at 20 the sum 30 is past the end, so none is sent and
            // the client stops.
            if (offset + static_cast<std::size_t>(limit) < ranked.size())
                out["next_cursor"] =
                    B64Url(board + ":" + std::to_string(offset + static_cast<std::size_t>(limit)));
        }
        // Owner records come in the order asked, with their rank on the whole board and not within
        // the page. Owners without a record are skipped.
        json mine = json::array();
        for (const std::string& owner : owners)
            for (std::size_t i = 0; i < ranked.size(); ++i)
                if (ranked[i].first == owner)
                    mine.push_back(RecordJson(board, *ranked[i].second, static_cast<long long>(i) + 1));
        if (!mine.empty()) out["owner_records"] = mine;
        if (!ranked.empty()) out["rank_count"] = std::to_string(ranked.size());
        return {200, out.dump()};
    }

    // One malformed id fails the whole request, while a well-formed id that nobody has is skipped,
    // so the answer can hold fewer users than were asked for.
    Answer Users(const httplib::Request& req) {
        Answer refusal;
        if (!Bearer(req, refusal)) return refusal;
        json users = json::array();
        for (std::size_t i = 0, n = req.get_param_value_count("ids"); i < n; ++i) {
            std::string id = req.get_param_value("ids", i);
            if (!IsUuid(id)) return Error(400, 3, "ID '" + id + "' is not a valid system ID.");
            if (auto it = accounts.find(id); it != accounts.end()) users.push_back(UserJson(it->second));
        }
        json out = json::object();
        if (!users.empty()) out["users"] = users;
        return {200, out.dump()};
    }

    // Shows the token's own account. The wallet is JSON as text, and "devices" is absent for an
    // account made without a device.
    Answer AccountOf(const httplib::Request& req) {
        Answer refusal;
        const Account* a = Bearer(req, refusal);
        if (!a) return refusal;
        json out = {{"user", UserJson(*a)}, {"wallet", "{}"}};
        if (!a->deviceId.empty()) out["devices"] = json::array({json{{"id", a->deviceId}}});
        return {200, out.dump()};
    }

    // Which of the gateway's routes a request is for; "unknown" with the routing error's answer else.
    std::string EndpointOf(const httplib::Request& req, std::string& board) const {
        const std::string& p = req.path;
        const std::string& m = req.method;
        // The path is matched first and the method second, so a known path with the wrong method
        // becomes "wrong-method" (501) and not "unknown" (404).
        auto only = [&](const char* method, const char* name) { return m == method ? name : "wrong-method"; };
        if (p == "/v2/account/authenticate/device") return only("POST", "authenticate");
        if (p == "/v2/account/session/refresh") return only("POST", "refresh");
        if (p == "/v2/user") return only("GET", "users");
        if (p == "/v2/account") return only("GET", "account");
        if (p == "/healthcheck") return only("GET", "health");
        static const std::string kBoards = "/v2/leaderboard/";
        // Takes exactly one segment after the prefix: "/v2/leaderboard/x" is a board, but an empty
        // name or a further slash is not.
        if (p.rfind(kBoards, 0) == 0 && p.size() > kBoards.size() &&
            p.find('/', kBoards.size()) == std::string::npos) {
            board = p.substr(kBoards.size());
            if (m == "POST") return "write";
            if (m == "DELETE") return "delete";
            if (m == "GET") return "list";
            return "wrong-method";
        }
        return "unknown";
    }

    // Runs with mu held by Handle. The endpoint names are those EndpointOf returns, the same ones
    // FailEndpoint takes.
    Answer Route(const std::string& endpoint, const std::string& board, const httplib::Request& req) {
        if (endpoint == "authenticate") return Authenticate(req);
        if (endpoint == "refresh") return Refresh(req);
        if (endpoint == "write") return Write(req, board);
        if (endpoint == "delete") return Delete(req, board);
        if (endpoint == "list") return List(req, board);
        if (endpoint == "users") return Users(req);
        if (endpoint == "account") return AccountOf(req);
        if (endpoint == "health") return {200, "{}"};
        if (endpoint == "wrong-method") return Error(501, 12, "Method Not Allowed");
        return Error(404, 5, "Not Found");
    }

    // Runs on the server's threads, once per request. All shared data is read and changed in the
    // first locked block; waiting and sending happen outside it, so a slow answer does not hold up
    // other requests or the test.
    void Handle(const httplib::Request& req, httplib::Response& res) {
        std::string board;
        std::string endpoint = EndpointOf(req, board);
        DoubleFault fault = DoubleFault::None;
        Answer answer;
        std::chrono::milliseconds wait{0};
        bool refuseNext = false;
        {
            std::lock_guard lock(mu);
            // Recorded before any fault or check applies, so requests that are refused or stalled
            // appear in the log too.
            RecordedRequest r{endpoint, req.method, req.path, {}, {}, req.body};
            for (const auto& [k, v] : req.params) r.query.emplace_back(k, v);
            for (const char* h : {"Authorization", "Content-Type", "Accept"})
                if (req.has_header(h)) {
                    std::string name = h;
                    std::transform(name.begin(), name.end(), name.begin(),
                                   [](unsigned char c) { return std::tolower(c); });
                    r.headers[name] = req.get_header_value(h);
                }
            requests.push_back(std::move(r));
            const long long call = ++calls;
            // A fault set for this call number wins over one set for its endpoint.
            if (auto it = callFaults.find(call); it != callFaults.end())
                fault = it->second;
            else if (auto e = endpointFaults.find(endpoint); e != endpointFaults.end())
                fault = e->second;
            // A refusal of the next call: stop listening once this answer is on its way, so the
            // client's next connection finds nobody.
            if (auto next = callFaults.find(call + 1);
                next != callFaults.end() && next->second == DoubleFault::Refuse)
                refuseNext = true;
            wait = fault == DoubleFault::Slow ? std::max(delay, slowDelay) : delay;
            // Other faults skip the route altogether: a write answered with ServerError, for
            // instance, stores nothing.
            if (fault == DoubleFault::None || fault == DoubleFault::Slow)
                answer = Route(endpoint, board, req);
        }
        if (refuseNext) StopListening();
        if (wait.count() > 0 || fault == DoubleFault::Stall) {
            // Waiting on the condition releases mu, so other requests go on. A stall lasts until
            // Stop; a delay ends early if Stop comes first.
            std::unique_lock lock(mu);
            if (fault == DoubleFault::Stall)
                wake.wait(lock, [this] { return stopping.load(); });
            else
                wake.wait_for(lock, wait, [this] { return stopping.load(); });
        }
        res.set_header("Cache-Control", "no-store, no-cache, must-revalidate");
        switch (fault) {
            case DoubleFault::Refuse:
                // Reached when the fault was set for an endpoint, or when a request still arrived
                // for a refused call. It closes the port and then drops this connection like a
                // stall.
                StopListening();
                [[fallthrough]];
            case DoubleFault::Stall:
                // No answer: the connection closes with nothing sent.
                res.set_content_provider(1, "application/json",
                                         [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
                return;
            case DoubleFault::ExpiredToken:
                answer = Error(401, 16, "Auth token invalid");
                break;
            case DoubleFault::UnknownLeaderboard:
                answer = Error(404, 5, "Leaderboard not found.");
                break;
            case DoubleFault::ServerError:
                answer = Error(500, 13, "Error writing score to leaderboard.");
                break;
            case DoubleFault::Garbage:
                // Status 200 with JSON that breaks off inside a value, so the client's parser has
                // to fail and not its transport.
                answer = {200, "{\"records\": [{\"score\": tru", false};
                break;
            case DoubleFault::CutShort: {
                // The content provider runs after Handle has returned, so the lambda shares
                // ownership of the body.
                auto body = std::make_shared<std::string>(
                    R"({"leaderboard_id":"x","owner_id":"00000000-0000-4000-8000-000000000000","score":"1"})");
                res.status = 200;
                res.set_content_provider(body->size(), "application/json",
                                         [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                             // The full length is announced but half is sent. The
                                             // second call, with offset above 0, returns false,
                                             // which ends the connection short of the promised
                                             // size.
                                             if (offset > 0) return false;
                                             sink.write(body->data(), body->size() / 2);
                                             return true;
                                         });
                return;
            }
            // Sends the real answer one byte at a time with 2 ms before each, so a 300-byte body
            // takes at least 600 ms on top of the wait above. That tells a limit on the whole
            // request from one on each read.
            case DoubleFault::Slow: {
                auto body = std::make_shared<std::string>(answer.body);
                res.status = answer.status;
                res.set_content_provider(
                    body->size(), "application/json",
                    [this, body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                        // Gives up once Stop has begun, so joining the server does not wait for
                        // the rest of the body.
                        if (stopping) return false;
                        std::this_thread::sleep_for(std::chrono::milliseconds(2));
                        sink.write(body->data() + offset, 1);
                        return true;
                    });
                return;
            }
            case DoubleFault::None:
                break;
        }
        res.status = answer.status;
        // The header repeats the message of the JSON body. The ExpiredToken fault passes through
        // here as well, so it looks like a real refusal.
        if (answer.unauthenticated)
            res.set_header("WWW-Authenticate", json::parse(answer.body)["message"].get<std::string>());
        res.set_content(answer.body, "application/json");
    }
};

NakamaDouble::NakamaDouble() : NakamaDouble(Options{}) {}

// Sets up the boards and handlers but opens no port; players can be seeded before Start.
NakamaDouble::NakamaDouble(Options options)
    : options_(std::move(options)), state_(std::make_unique<State>()) {
    // sodium_init returns 1 when the library is already running, so only a negative value is a
    // failure.
    if (sodium_init() < 0) throw std::runtime_error("libsodium does not start");
    state_->options = options_;
    // Naming a key with operator[] creates the empty board. With the one below this makes 11, and
    // a write to any other name answers 404 unless SeedPlayer has added it.
    for (int i = 1; i <= 10; ++i) state_->boards[options_.prefix + "Area" + std::to_string(i)];
    state_->boards[options_.prefix + "Tops"];
    // Each answer closes its connection, as the tests' other servers do: a refusal or a stop then
    // takes effect at the very next request.
    state_->server.set_keep_alive_max_count(1);
    // Captures State itself, which sits on the heap and owns the server, so the pointer holds for
    // as long as handlers can run.
    auto handle = [s = state_.get()](const httplib::Request& req, httplib::Response& res) {
        s->Handle(req, res);
    };
    // Every path goes to the one handler, which does its own routing. PUT is registered too, so
    // that it gets the double's error and shows up in the request log.
    state_->server.Get(".*", handle);
    state_->server.Post(".*", handle);
    state_->server.Delete(".*", handle);
    state_->server.Put(".*", handle);
}

// Destroying a thread that is still joinable ends the program, so the server is stopped before
// State goes.
NakamaDouble::~NakamaDouble() {
    Stop();
}

// Port 0 lets the system choose; the port in use is returned. Binding happens before the thread
// starts, so a taken port throws here in the caller. Call it once per double, since the thread
// member cannot be assigned over while it runs.
int NakamaDouble::Start(int port) {
    State& s = *state_;
    port_ = port == 0 ? s.server.bind_to_any_port("127.0.0.1")
                      : (s.server.bind_to_port("127.0.0.1", port) ? port : -1);
    if (port_ <= 0) throw std::runtime_error("the game server's double cannot listen on that port");
    s.listening = true;
    s.thread = std::thread([&s] { s.server.listen_after_bind(); });
    // Waits up to about one second (500 times 2 ms) for the server to run, then returns the port
    // either way.
    for (int i = 0; i < 500 && !s.server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return port_;
}

// The order matters: set the flag, wake the waiting handlers, stop the server, then join. Joining
// first would wait for good on a stalled request. A second call finds nothing to join, so the
// destructor may follow an explicit Stop.
void NakamaDouble::Stop() {
    State& s = *state_;
    {
        // Setting the flag under mu keeps a handler from testing it, missing the notification and
        // then going to sleep.
        std::lock_guard lock(s.mu);
        s.stopping = true;
    }
    s.wake.notify_all();
    s.StopListening();
    if (s.thread.joinable()) s.thread.join();
}

bool NakamaDouble::Listening() const {
    return state_->listening;
}

// Takes a function giving seconds since the epoch. It is called with mu held, so it must not call
// back into the double's locking methods. Moving it forward expires tokens without waiting.
void NakamaDouble::SetClock(std::function<std::int64_t()> now) {
    std::lock_guard lock(state_->mu);
    state_->now = std::move(now);
}

// Counts from the next request: after 3 calls, n = 2 marks call 5. Refusing call 1 has to close
// the port now, since a refused connection reaches no handler; for a later one, Handle closes it
// while answering the call before.
void NakamaDouble::FailCall(int n, DoubleFault fault) {
    std::lock_guard lock(state_->mu);
    if (n == 1 && fault == DoubleFault::Refuse) {
        state_->StopListening();
        return;
    }
    state_->callFaults[state_->calls + n] = fault;
}

// Holds for every request to that endpoint until ClearFaults or another setting; None lifts it for
// this endpoint.
void NakamaDouble::FailEndpoint(const std::string& endpoint, DoubleFault fault) {
    std::lock_guard lock(state_->mu);
    state_->endpointFaults[endpoint] = fault;
}

// Forgets planned faults but does not reopen a port that a refusal has closed, nor release a
// request already stalled.
void NakamaDouble::ClearFaults() {
    std::lock_guard lock(state_->mu);
    state_->callFaults.clear();
    state_->endpointFaults.clear();
}

// Applies to requests on all endpoints from now on; one already waiting keeps the delay it started
// with.
void NakamaDouble::SetDelay(std::chrono::milliseconds delay) {
    std::lock_guard lock(state_->mu);
    state_->delay = delay;
}

// The wait before a Slow answer's first byte. Handle takes the larger of this and the general
// delay, not their sum.
void NakamaDouble::SetSlowDelay(std::chrono::milliseconds delay) {
    std::lock_guard lock(state_->mu);
    state_->slowDelay = delay;
}

// Closes the port at once but keeps accounts, records and the request log, so a test can still
// look at them.
void NakamaDouble::Refuse() {
    state_->StopListening();
}

// Puts a record in place directly, without the checks and the best-score rule of Write, so it can
// also lower a score. An existing username keeps its account and id, and a board that does not
// exist is created.
std::string NakamaDouble::SeedPlayer(const std::string& username, const std::string& leaderboard,
                                     long long score, long long subscore, const std::string& metadata) {
    std::lock_guard lock(state_->mu);
    std::string id;
    for (const auto& [uid, a] : state_->accounts)
        if (a.username == username) id = uid;
    if (id.empty()) {
        Account a;
        a.id = id = NewUuid();
        a.username = username;
        a.created = state_->Now();
        state_->accounts[id] = a;
    }
    DoubleRecord r{id, username, score, subscore, 1, metadata, state_->Now()};
    state_->boards[leaderboard][id] = r;
    return id;
}

// Does not lock, because SeedPlayer does so for each record. The same seed gives the same names,
// scores and areas, as mt19937's sequence is fixed by the standard and plain remainders are used;
// the user ids are still random.
void NakamaDouble::SeedPlayers(int count, unsigned seed) {
    std::mt19937 rng(seed);
    for (int i = 0; i < count; ++i) {
        std::string name = "player" + std::to_string(i + 1);
        int level = 1 + static_cast<int>(rng() % 300);
        int power = 10 + static_cast<int>(rng() % 3000);
        int area = 1 + static_cast<int>(rng() % 8);
        json meta = {{"TowersPower", power}, {"PlayerUsername", "Player " + std::to_string(i + 1)}};
        // Each player stands on one area board and on Tops with the same score: power 500 at level
        // 20 gives 500 + 200 = 700, with subscore 20. Areas run from 1 to 8, so boards 9 and 10
        // get nobody here.
        SeedPlayer(name, options_.prefix + "Area" + std::to_string(area), power + 10LL * level, level,
                   meta.dump());
        SeedPlayer(name, options_.prefix + "Tops", power + 10LL * level, level, meta.dump());
    }
}

// Stores the text unchecked, to be served by the users and account routes. An unknown id throws,
// so a mistake in the test shows at once.
void NakamaDouble::SetAccountMetadata(const std::string& userId, const std::string& metadata) {
    std::lock_guard lock(state_->mu);
    auto it = state_->accounts.find(userId);
    if (it == state_->accounts.end()) throw std::invalid_argument("no such user in the double");
    it->second.metadata = metadata;
}

// An empty string means the device has no account yet.
std::string NakamaDouble::UserIdOfDevice(const std::string& deviceId) const {
    std::lock_guard lock(state_->mu);
    auto it = state_->devices.find(deviceId);
    return it == state_->devices.end() ? "" : it->second;
}

// Nullopt means there is no such board, an empty list that it has no records. The records are
// copied in rank order, because Ranked's pointers are good only under the lock.
std::optional<std::vector<DoubleRecord>> NakamaDouble::Records(const std::string& leaderboard) const {
    std::lock_guard lock(state_->mu);
    if (!state_->boards.contains(leaderboard)) return std::nullopt;
    std::vector<DoubleRecord> out;
    for (const auto& [owner, r] : state_->Ranked(leaderboard)) out.push_back(*r);
    return out;
}

// Names come in the map's text order, so Area10 stands before Area2.
std::vector<std::string> NakamaDouble::Leaderboards() const {
    std::lock_guard lock(state_->mu);
    std::vector<std::string> out;
    for (const auto& [id, records] : state_->boards) out.push_back(id);
    return out;
}

// Correctly signed but 60 seconds past its end on the double's clock, so it fails on expiry and
// not on the signature. An unknown user id throws.
std::string NakamaDouble::ExpiredTokenFor(const std::string& userId) const {
    std::lock_guard lock(state_->mu);
    return state_->Token(state_->accounts.at(userId), NewUuid(), false, state_->Now() - 60);
}

// Returns a copy, so the test can read it while the server goes on adding requests.
std::vector<RecordedRequest> NakamaDouble::Requests() const {
    std::lock_guard lock(state_->mu);
    return state_->requests;
}

// Empties the log alone. The call count goes on, so faults already planned with FailCall still hit
// the calls they were meant for.
void NakamaDouble::ClearRequests() {
    std::lock_guard lock(state_->mu);
    state_->requests.clear();
}

}  // namespace bv::test
