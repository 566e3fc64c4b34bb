/*
 * Turns the game server's JSON answers and session tokens into plain structs. Server answers go
 * through ObjectOf, so one that isn't a JSON object fails before a member is read; the member
 * helpers then tell absent, valid and refused values apart. A parser reports failure as an empty
 * optional, and where it takes a why pointer it puts the reason there unless the pointer is null.
 * Nothing is kept between calls.
 */
#include "online/NakamaReplies.h"

#include <nlohmann/json.hpp>

#include "online/NakamaWire.h"
#include "platform/JsonInput.h"

namespace bv::nakama {

namespace {

using nlohmann::json;

std::optional<json> ObjectOf(std::string_view body, std::string* why) {
    JsonInputError error;
    std::optional<json> doc = ParseJsonInput(body, &error);
    if (!doc) {
        if (why) *why = "the answer " + error.Describe();
        return std::nullopt;
    }
    if (!doc->is_object()) {
        if (why) *why = "the answer is not a JSON object";
        return std::nullopt;
    }
    return doc;
}

// A text member: absent reads as empty (the gateway leaves out empty values); another type is refused.
bool TextMember(const json& object, const char* name, std::string& out) {
    auto it = object.find(name);
    if (it == object.end() || it->is_null()) {
        out.clear();
        return true;
    }
    if (!it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

// Lets through an optional minus and 1 to 19 digits, the most a signed 64-bit value can have. It
// is needed because stoll alone would take "12abc" as 12 and skip leading spaces.
bool IsDecimal(std::string_view s) {
    if (!s.empty() && s.front() == '-') s.remove_prefix(1);
    if (s.empty() || s.size() > 19) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// A 64-bit number as decimal text. The gateway writes them as strings; a JSON number is taken too.
// Absent is 0. Text that is no number, a fraction or a number past 64 bits is refused.
bool WholeMember(const json& object, const char* name, std::string& out) {
    auto it = object.find(name);
    if (it == object.end() || it->is_null()) {
        out = "0";
        return true;
    }
    if (it->is_string()) {
        const std::string& s = it->get_ref<const std::string&>();
        if (!IsDecimal(s)) return false;
        std::optional<std::int64_t> n;
        try {
            // Nineteen digits can still be too large: 9999999999999999999 is past
            // 9223372036854775807, and stoll throws. Writing the number out again gives one
            // spelling, so "007" becomes "7".
            n = std::stoll(s);
        } catch (const std::exception&) {
            return false;
        }
        out = std::to_string(*n);
        return true;
    }
    if (std::optional<std::int64_t> n = JsonWhole<std::int64_t>(*it); n && !it->is_number_float()) {
        out = std::to_string(*n);
        return true;
    }
    return false;
}

// One member of the wrong type refuses the whole record, and the reason names the first such
// member. Absent members are fine: an empty object gives empty texts, zeros and metadata "{}".
std::optional<LeaderboardRecord> RecordOf(const json& r, std::string* why) {
    auto fail = [&](const char* member) -> std::optional<LeaderboardRecord> {
        if (why) *why = std::string("a record's ") + member + " is not what it should be";
        return std::nullopt;
    };
    if (!r.is_object()) {
        if (why) *why = "a record is not a JSON object";
        return std::nullopt;
    }
    LeaderboardRecord out;
    if (!TextMember(r, "leaderboard_id", out.leaderboardId)) return fail("leaderboard id");
    if (!TextMember(r, "owner_id", out.ownerId)) return fail("owner id");
    if (!TextMember(r, "username", out.username)) return fail("user name");
    if (!WholeMember(r, "rank", out.rank)) return fail("rank");
    if (!WholeMember(r, "score", out.score)) return fail("score");
    if (!WholeMember(r, "subscore", out.subscore)) return fail("subscore");
    if (!TextMember(r, "metadata", out.metadata)) return fail("metadata");
    // The server's own default for a record written without metadata.
    if (out.metadata.empty()) out.metadata = "{}";
    return out;
}

// False means only that the member is there but is no list; an absent one adds nothing. A record
// that can't be read leaves its reason in skipped, and the others are still taken.
bool RecordsOf(const json& doc, const char* name, std::vector<LeaderboardRecord>& out,
               std::vector<std::string>& skipped) {
    auto it = doc.find(name);
    if (it == doc.end() || it->is_null()) return true;
    if (!it->is_array()) return false;
    for (const json& r : *it) {
        // The size counts accepted records only, so skipped ones don't use up the limit.
        if (out.size() == kMaxListedRecords) {
            skipped.push_back("more than " + std::to_string(kMaxListedRecords) + " records");
            break;
        }
        std::string why;
        if (std::optional<LeaderboardRecord> record = RecordOf(r, &why))
            out.push_back(std::move(*record));
        else
            skipped.push_back(why);
    }
    return true;
}

}  // namespace

// Reads the payload, the part between the first two dots: in "aaa.bbb.ccc" they are at 3 and 7, so
// substr(4, 3) gives "bbb". The user id and expiry are required; the user name may be absent.
std::optional<TokenClaims> ReadToken(std::string_view jwt) {
    std::size_t first = jwt.find('.');
    if (first == std::string_view::npos) return std::nullopt;
    std::size_t second = jwt.find('.', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    std::optional<std::string> payload = Base64UrlDecode(jwt.substr(first + 1, second - first - 1));
    if (!payload) return std::nullopt;
    std::optional<json> claims = ObjectOf(*payload, nullptr);
    if (!claims) return std::nullopt;
    TokenClaims out;
    if (!TextMember(*claims, "uid", out.userId) || !TextMember(*claims, "usn", out.username))
        return std::nullopt;
    auto exp = claims->find("exp");
    if (exp == claims->end()) return std::nullopt;
    std::optional<std::int64_t> at = JsonWhole<std::int64_t>(*exp);
    if (!at || out.userId.empty()) return std::nullopt;
    out.expiresAt = *at;
    return out;
}

std::optional<SessionReply> ParseSession(std::string_view body, std::string* why) {
    std::optional<json> doc = ObjectOf(body, why);
    if (!doc) return std::nullopt;
    SessionReply out;
    if (!TextMember(*doc, "token", out.token) || !TextMember(*doc, "refresh_token", out.refreshToken) ||
        out.token.empty()) {
        if (why) *why = "the answer holds no session token";
        return std::nullopt;
    }
    auto created = doc->find("created");
    out.created = created != doc->end() && created->is_boolean() && created->get<bool>();
    return out;
}

std::optional<LeaderboardRecord> ParseRecord(std::string_view body, std::string* why) {
    std::optional<json> doc = ObjectOf(body, why);
    if (!doc) return std::nullopt;
    return RecordOf(*doc, why);
}

std::optional<RecordList> ParseRecordList(std::string_view body, std::string* why) {
    std::optional<json> doc = ObjectOf(body, why);
    if (!doc) return std::nullopt;
    RecordList out;
    if (!RecordsOf(*doc, "records", out.records, out.skipped) ||
        !RecordsOf(*doc, "owner_records", out.ownerRecords, out.skipped)) {
        if (why) *why = "the answer's records are not a list";
        return std::nullopt;
    }
    return out;
}

// Passes any JSON object, with members or without. DeleteFrom uses it to refuse other text sent
// with status 200.
bool IsEmptyAnswer(std::string_view body) {
    return ObjectOf(body, nullptr).has_value();
}

// Keeps two cases apart: no value means the answer can't be read, an empty text means there is no
// user or no metadata.
std::optional<std::string> ParseFirstUserMetadata(std::string_view body, std::string* why) {
    std::optional<json> doc = ObjectOf(body, why);
    if (!doc) return std::nullopt;
    auto users = doc->find("users");
    if (users == doc->end() || users->is_null()) return std::string();
    if (!users->is_array()) {
        if (why) *why = "the answer's users are not a list";
        return std::nullopt;
    }
    if (users->empty()) return std::string();
    std::string metadata;
    if (!users->front().is_object() || !TextMember(users->front(), "metadata", metadata)) {
        if (why) *why = "the first user is not what it should be";
        return std::nullopt;
    }
    return metadata;
}

// Gives no value if the text is not JSON, true only if Status is exactly the string "Block", else
// false. The match is case-sensitive, so "block" gives false.
std::optional<bool> IsBlockedMetadata(std::string_view metadata) {
    std::optional<json> doc = ParseJsonInput(metadata);
    if (!doc) return std::nullopt;
    if (!doc->is_object()) return false;
    auto status = doc->find("Status");
    return status != doc->end() && status->is_string() && status->get_ref<const std::string&>() == "Block";
}

std::string ErrorMessage(std::string_view body) {
    std::optional<json> doc = ObjectOf(body, nullptr);
    if (!doc) return "";
    std::string message;
    if (!TextMember(*doc, "message", message)) return "";
    return Printable(message);
}

// The limit counts the bytes kept; the three dots come on top. For "aé" (3 bytes) and a limit of
// 2, byte 2 is the second half of é, so the cut moves to 1 and the result is "a...".
std::string Printable(std::string_view text, std::size_t maxBytes) {
    std::size_t cut = text.size();
    if (cut > maxBytes) {
        cut = maxBytes;
        // Back to the start of a UTF-8 character, so the cut leaves no half of one.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    }
    std::string out(text.substr(0, cut));
    // Control characters, line breaks among them, become question marks, so outside text can't
    // start a new line in the log. Bytes from 0x80 up stay as they are.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    if (cut < text.size()) out += "...";
    return out;
}

}  // namespace bv::nakama
