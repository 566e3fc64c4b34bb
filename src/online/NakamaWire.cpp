/*
 * Turns what the leaderboard asks for into HTTP requests in two steps. The call builders fill a
 * Call with a method, a path, a raw query and a JSON body; MakeRequest then joins it to a base URL
 * and picks the credential. Leaderboard ids are percent-encoded while the path is built, query
 * names and values only in MakeRequest, so neither is escaped twice. The functions share no state,
 * so they can be called in any order.
 */
#include "online/NakamaWire.h"

#include <nlohmann/json.hpp>

namespace bv::nakama {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Takes the standard and the URL alphabet alike, so '+' and '-' both give 62. Everything else, '='
// included, gives -1, which Base64UrlDecode turns into a refusal.
int SextetOf(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+' || c == '-') return 62;
    if (c == '/' || c == '_') return 63;
    return -1;
}

bool IsHostChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_';
}

// The length test has to come first: front() and back() need a non-empty view. It also turns away
// "[]".
bool IsAddressInBrackets(std::string_view host) {
    if (host.size() < 3 || host.front() != '[' || host.back() != ']') return false;
    for (char c : host.substr(1, host.size() - 2))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' ||
              c == '.'))
            return false;
    return true;
}

// A player's name may be anything typed, including bytes that are not UTF-8: those become U+FFFD
// rather than stopping the upload.
std::string JsonString(std::string_view text) {
    // The text comes back with its quotes on and its inner quotes escaped, so WriteMetadata adds
    // none around it.
    return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string Base64(std::string_view bytes) {
    std::string out;
    // Four characters for every three bytes begun: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap around to a huge number for inputs
    // shorter than two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        // Without the casts a byte from 0x80 up could be a negative char, and its sign bits would
        // overwrite the bytes beside it.
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                     static_cast<unsigned char>(bytes[i + 1]) << 8 | static_cast<unsigned char>(bytes[i + 2]);
        for (int shift : {18, 12, 6, 0}) out += kAlphabet[(v >> shift) & 63];
    }
    // One or two bytes left over still make four characters, with '=' where no data is: "M"
    // becomes "TQ==" and "Ma" becomes "TWE=".
    if (std::size_t left = bytes.size() - i; left > 0) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (left == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += left == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> Base64UrlDecode(std::string_view text) {
    while (!text.empty() && text.back() == '=') text.remove_suffix(1);
    // A single character beyond whole groups of four carries 6 bits, too few for a byte, so no
    // encoder produces that length. Empty text passes and decodes to an empty string.
    if (text.size() % 4 == 1) return std::nullopt;
    std::string out;
    out.reserve(text.size() * 3 / 4);
    unsigned acc = 0;
    int bits = 0;
    for (char c : text) {
        int v = SextetOf(c);
        if (v < 0) return std::nullopt;
        // At most 12 bits are waiting at any moment, so the 24 kept here are enough and older
        // bits, already written out, fall away.
        acc = (acc << 6 | static_cast<unsigned>(v)) & 0xFFFFFF;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            // Takes the oldest 8 waiting bits. For "TQ" the 12 bits 010011 010000 give 01001101,
            // which is "M", and the last 4 are dropped.
            out += static_cast<char>((acc >> bits) & 0xFF);
        }
    }
    return out;
}

std::string PercentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // The table lookups below need 0 to 15; a negative char shifted right would index before
        // kHex.
        auto c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            out += ch;
        } else {
            // "a/b" becomes "a%2Fb", so a slash inside an id cannot start another path segment.
            // Text in UTF-8 is escaped byte by byte, with two or more %XX for one letter outside
            // ASCII.
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// The checks run in the order scheme, port, host, and only the first failure is reported. The
// caller may pass a null why, and it is left untouched on success.
std::optional<std::string> BaseUrl(std::string_view scheme, std::string_view host, long long port,
                                   std::string* why) {
    auto fail = [&](std::string reason) -> std::optional<std::string> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    if (scheme != "http" && scheme != "https")
        return fail("the game server's scheme is neither http nor https");
    if (port < 1 || port > 65535)
        return fail("the game server's port " + std::to_string(port) + " is not 1 to 65535");
    // The length limit belongs to plain names only. A host that is empty, too long or holds other
    // characters gets a second chance as a bracketed address, where the colons of IPv6 are
    // allowed.
    bool plain = !host.empty() && host.size() <= 253;
    for (char c : host) plain = plain && IsHostChar(c);
    if (!plain && !IsAddressInBrackets(host))
        return fail(host.empty() ? "the game server's address is empty"
                                 : "the game server's address is not a host name or an IP address");
    return std::string(scheme) + "://" + std::string(host) + ":" + std::to_string(port);
}

bool IsUsableDeviceId(std::string_view id) {
    if (id.size() < 10 || id.size() > 128) return false;
    for (char c : id) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F) return false;
    }
    return true;
}

// Joined by hand because an nlohmann::json object sorts its keys and its compact dump has no space
// after a comma, which would break the fixed layout. TowersPower is a JSON number while the level
// and the amounts are numbers in quotes: level 3 is written "LevelNumber":"3".
std::string WriteMetadata(const RecordMetadata& m) {
    return "{\"TowersPower\":" + std::to_string(m.towersPower) +
           ", \"PlayerUsername\":" + JsonString(m.playerUsername) + ", \"LevelNumber\":\"" +
           std::to_string(m.levelNumber) + "\", \"GemAmount\":\"" + std::to_string(m.gems) +
           "\", \"CoinAmount\":\"" + std::to_string(m.coins) + "\", \"EnergyAmount\":\"" +
           std::to_string(m.energy) + "\"}";
}

Call AuthenticateDevice(std::string_view deviceId) {
    // nlohmann::json reads a braced list of pairs that each start with a string as an object, so
    // this is {"id":"..."} and not an array.
    nlohmann::json body = {{"id", std::string(deviceId)}};
    return Call{"POST", "/v2/account/authenticate/device", {{"create", "true"}}, body.dump(), true};
}

Call RefreshSession(std::string_view refreshToken) {
    nlohmann::json body = {{"token", std::string(refreshToken)}};
    // The closing true selects the server key: the refresh token travels in the body and no
    // session token is needed to renew a session.
    return Call{"POST", "/v2/account/session/refresh", {}, body.dump(), true};
}

Call WriteRecord(std::string_view leaderboardId, long long score, long long subscore,
                 std::string_view metadata) {
    // Scores go as JSON numbers, as the server's own JavaScript client sends them (the gateway takes
    // a string too); the game's scores are far inside the range a number carries exactly.
    nlohmann::json body = {{"score", score}, {"subscore", subscore}, {"metadata", std::string(metadata)}};
    // The metadata is JSON text carried as a string, so its quotes are escaped once more here.
    // Invalid UTF-8 in it is replaced, where a default dump would throw.
    return Call{"POST",
                "/v2/leaderboard/" + PercentEncode(leaderboardId),
                {},
                body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                false};
}

Call DeleteRecord(std::string_view leaderboardId) {
    return Call{"DELETE", "/v2/leaderboard/" + PercentEncode(leaderboardId), {}, "", false};
}

Call ListRecords(std::string_view leaderboardId, const std::vector<std::string>& ownerIds, int limit) {
    Call call{"GET", "/v2/leaderboard/" + PercentEncode(leaderboardId), {}, "", false};
    // The name is repeated for each owner instead of joining the ids: owners a and b with limit 50
    // end as ?owner_ids=a&owner_ids=b&limit=50.
    for (const std::string& id : ownerIds) call.query.emplace_back("owner_ids", id);
    call.query.emplace_back("limit", std::to_string(limit));
    return call;
}

Call GetUsers(const std::vector<std::string>& ids) {
    Call call{"GET", "/v2/user", {}, "", false};
    for (const std::string& id : ids) call.query.emplace_back("ids", id);
    return call;
}

HttpRequest MakeRequest(const Call& call, std::string_view baseUrl, std::string_view serverKey,
                        std::string_view sessionToken, double timeoutSeconds) {
    HttpRequest r;
    r.method = call.method;
    r.url = std::string(baseUrl) + call.path;
    // The first parameter follows '?' and later ones '&'; a call without a query gets neither.
    char sep = '?';
    for (const auto& [name, value] : call.query) {
        r.url += sep;
        r.url += PercentEncode(name) + "=" + PercentEncode(value);
        sep = '&';
    }
    r.headers.emplace_back("Accept", "application/json");
    r.headers.emplace_back("Content-Type", "application/json");
    // Basic credentials are "user:password" in Base64; the server key stands as the user and the
    // password stays empty, so the colon must remain. The credential that is not chosen is
    // ignored.
    if (call.serverKeyAuth)
        r.headers.emplace_back("Authorization", "Basic " + Base64(std::string(serverKey) + ":"));
    else
        r.headers.emplace_back("Authorization", "Bearer " + std::string(sessionToken));
    r.body = call.body;
    r.timeoutSeconds = timeoutSeconds;
    return r;
}

}  // namespace bv::nakama
