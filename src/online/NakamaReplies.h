#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "online/LeaderboardService.h"

namespace bv::nakama {

// What the game reads from the game server's answers. Every answer is outside data: a member of the
// wrong type, a number past 64 bits or a body that is not JSON is refused or skipped with a note,
// never trusted, and never allowed to throw.

// The claims of a session token the game uses (the signature is the server's business).
struct TokenClaims {
    std::string userId;
    std::string username;
    std::int64_t expiresAt = 0;  // Unix seconds
};
std::optional<TokenClaims> ReadToken(std::string_view jwt);

struct SessionReply {
    std::string token;
    std::string refreshToken;
    bool created = false;
};
std::optional<SessionReply> ParseSession(std::string_view body, std::string* why);

std::optional<LeaderboardRecord> ParseRecord(std::string_view body, std::string* why);

struct RecordList {
    std::vector<LeaderboardRecord> records;
    std::vector<LeaderboardRecord> ownerRecords;
    // Why each record that was left out was left out.
    std::vector<std::string> skipped;
};
// A list keeps at most this many records of each kind; the game asks for 50.
inline constexpr std::size_t kMaxListedRecords = 1000;
std::optional<RecordList> ParseRecordList(std::string_view body, std::string* why);

// Whether an answer that carries nothing (a deletion's "{}") is what the server sends.
bool IsEmptyAnswer(std::string_view body);

// The metadata text of the first user of a users answer; empty when there is none or it has none.
std::optional<std::string> ParseFirstUserMetadata(std::string_view body, std::string* why);

// Whether account metadata marks the player as blocked ("Status" is exactly "Block"); nullopt when
// the text is not JSON.
std::optional<bool> IsBlockedMetadata(std::string_view metadata);

// The server's own words of an error answer ({"code":16,"message":"..."}), fit for a log line; empty
// when the body has none.
std::string ErrorMessage(std::string_view body);

// Outside text made fit for one log line: control characters become '?', and it is cut at maxBytes.
std::string Printable(std::string_view text, std::size_t maxBytes = 200);

}  // namespace bv::nakama
