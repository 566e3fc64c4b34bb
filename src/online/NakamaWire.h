#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Http.h"

namespace bv::nakama {

// The pieces of the game server's REST gateway the leaderboard speaks: how an address, a credential
// and a body are written on the wire. Nothing here touches the network.

std::string Base64(std::string_view bytes);
// Base64url without padding (the session token's segments); also takes the padded and the standard
// alphabet. nullopt for anything else.
std::optional<std::string> Base64UrlDecode(std::string_view text);
// Every byte but the unreserved ones (letters, digits, - . _ ~) as %XX: a path segment or a query
// value.
std::string PercentEncode(std::string_view text);

// scheme://host:port, or nullopt with the reason: a host must be a plain name or address (letters,
// digits, '.', '-', '_', or an address in brackets), a port 1 to 65535, a scheme http or https.
std::optional<std::string> BaseUrl(std::string_view scheme, std::string_view host, long long port,
                                   std::string* why);

// A device id the server takes: 10 to 128 bytes, no white space or control character.
bool IsUsableDeviceId(std::string_view id);

// The record's metadata as the game writes it: members in this order, ", " between them.
struct RecordMetadata {
    long long towersPower = 0;
    std::string playerUsername;
    int levelNumber = 0;
    int gems = 0;
    int coins = 0;
    int energy = 0;
};
std::string WriteMetadata(const RecordMetadata& m);

// One call the game makes, before it has an address and a credential.
struct Call {
    std::string method;
    std::string path;                                        // already escaped
    std::vector<std::pair<std::string, std::string>> query;  // raw; escaped when the URL is made
    std::string body;                                        // empty: none
    bool serverKeyAuth = false;  // basic auth with the server key, else the session
};

Call AuthenticateDevice(std::string_view deviceId);
Call RefreshSession(std::string_view refreshToken);
Call WriteRecord(std::string_view leaderboardId, long long score, long long subscore,
                 std::string_view metadata);
Call DeleteRecord(std::string_view leaderboardId);
Call ListRecords(std::string_view leaderboardId, const std::vector<std::string>& ownerIds, int limit);
Call GetUsers(const std::vector<std::string>& ids);

// The HTTP request of a call against baseUrl, with the server key or the session token.
HttpRequest MakeRequest(const Call& call, std::string_view baseUrl, std::string_view serverKey,
                        std::string_view sessionToken, double timeoutSeconds);

}  // namespace bv::nakama
