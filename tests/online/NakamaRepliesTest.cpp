/*
 * Checks the functions that turn server replies into records, sessions and user metadata, and
 * those that write values for requests and logs, all on plain strings without a server. The
 * reading side makes one distinction throughout: a member that is absent takes a default, while
 * one of the wrong type is refused. In a record list a bad record costs just that record, but a
 * body of the wrong overall shape fails as a whole and gives a reason.
 */
#include <gtest/gtest.h>

#include "online/NakamaReplies.h"
#include "online/NakamaWire.h"
#include "support/DeepJson.h"

namespace bv::nakama {
namespace {

// A bad record is left out and noted in skipped, so one odd entry doesn't cost the player the
// whole leaderboard.
TEST(NakamaReplies, RecordsOfAnyShapeAreReadOrLeftOutNeverTrusted) {
    const std::string longName(10000, 'x');
    struct Case {
        const char* what;
        std::string record;
        bool kept;
        // Scores stay text but must fit a signed 64-bit integer: 9223372036854775807 is kept, and
        // one more is refused. A number in the JSON is accepted as well, so 12 reads as "12".
        std::string score = "0";
        // The name with control characters is built with its length of 8, as it contains a zero
        // byte that would otherwise end it after the first letter.
        std::string username = "";
    } cases[] = {
        {"all members",
         R"({"owner_id":"o","username":"ann","score":"2390","subscore":"87","rank":"2","metadata":"{}"})",
         true, "2390", "ann"},
        {"nothing at all: every default", "{}", true},
        {"numbers as numbers", R"({"score":12,"rank":1})", true, "12"},
        {"control characters kept as data", R"({"username":"a\u0000b\u001b[31m"})", true, "0",
         std::string("a\0b\x1b[31m", 8)},
        {"a 10 000 character name", R"({"username":")" + longName + R"("})", true, "0", longName},
        {"a score past 2^63 as text", R"({"score":"9223372036854775808"})", false},
        {"a score past 2^63 as a number", R"({"score":18446744073709551616})", false},
        {"the largest score", R"({"score":"9223372036854775807"})", true, "9223372036854775807"},
        {"a fraction", R"({"score":1.5})", false},
        {"a score of words", R"({"score":"lots"})", false},
        {"a name that is a number", R"({"username":7})", false},
        {"metadata as an object", R"({"metadata":{"TowersPower":1}})", false},
        {"a record that is a list", "[1]", false},
    };
    for (const Case& c : cases) {
        std::string why;
        auto list = ParseRecordList(R"({"records":[)" + c.record + "]}", &why);
        ASSERT_TRUE(list) << c.what << ": " << why;
        ASSERT_EQ(list->records.size(), c.kept ? 1u : 0u) << c.what;
        EXPECT_EQ(list->skipped.size(), c.kept ? 0u : 1u) << c.what;
        if (!c.kept) continue;
        EXPECT_EQ(list->records[0].score, c.score) << c.what;
        EXPECT_EQ(list->records[0].username, c.username) << c.what;
    }
    // Metadata that is no JSON object stays the record's text: the screen decides what it means.
    auto odd = ParseRecordList(R"({"records":[{"metadata":"not json"},{"metadata":"[1]"}]})", nullptr);
    ASSERT_TRUE(odd && odd->records.size() == 2);
    EXPECT_EQ(odd->records[0].metadata, "not json");
    // A reply without the records member is a valid, empty list.
    EXPECT_EQ(ParseRecordList("{}", nullptr)->records.size(), 0u);
}

// The last body is nested very deeply and has to come back as an ordinary refusal rather than
// exhaust the stack.
TEST(NakamaReplies, AnswersThatAreNotWhatTheServerSendsAreRefused) {
    for (std::string body :
         {std::string(""), std::string("{\"records\": [tru"), std::string("[]"), std::string("null"),
          std::string(R"({"records":{"a":1}})"),
          R"({"records":)" + bv::testing::NestedArrays(bv::testing::kStackBreakingDepth) + "}"}) {
        std::string why;
        // Cut to 40 characters because the nested body would flood the test output.
        EXPECT_FALSE(ParseRecordList(body, &why)) << body.substr(0, 40);
        EXPECT_FALSE(why.empty());
    }
    EXPECT_FALSE(ParseSession(R"({"refresh_token":"r"})", nullptr)) << "no session token";
    EXPECT_FALSE(ParseSession(R"({"token":5})", nullptr));
    EXPECT_FALSE(ParseFirstUserMetadata(R"({"users":"x"})", nullptr));
    // No users at all is a valid answer without metadata, unlike the line above, where users has
    // the wrong type.
    EXPECT_EQ(*ParseFirstUserMetadata("{}", nullptr), "");
    // The metadata is JSON inside a JSON string, so it is unescaped once and handed on as text. Of
    // the two users, the first one counts.
    EXPECT_EQ(*ParseFirstUserMetadata(R"({"users":[{"metadata":"{\"Status\":\"Block\"}"},{}]})", nullptr),
              R"({"Status":"Block"})");
    EXPECT_EQ(ErrorMessage(R"({"code":5,"message":"Leaderboard not found."})"), "Leaderboard not found.");
    EXPECT_EQ(ErrorMessage("<html>"), "");
}

TEST(NakamaReplies, SessionTokensAreReadFromTheirMiddlePart) {
    // Puts the claims between a dummy header and signature; reading depends on the middle part
    // alone.
    auto token = [](const std::string& claims) { return "h." + Base64(claims) + ".s"; };
    auto claims = ReadToken(token(R"({"uid":"5b1e","usn":"QwErTy","exp":1767225660})"));
    ASSERT_TRUE(claims);
    EXPECT_EQ(claims->userId, "5b1e");
    EXPECT_EQ(claims->username, "QwErTy");
    EXPECT_EQ(claims->expiresAt, 1767225660);
    // A base64url part without padding, with the characters that differ from plain base64.
    EXPECT_EQ(*Base64UrlDecode("-_8"), "\xfb\xff");
    // Refused are tokens with too few parts, without a user id or an expiry, with an expiry that
    // is text, or with a middle part that isn't base64.
    for (std::string bad :
         {std::string("nodots"), std::string("a.b"), token(R"({"usn":"x","exp":1})"), token(R"({"uid":"u"})"),
          token(R"({"uid":"u","exp":"soon"})"), std::string("h.!!!.s")})
        EXPECT_FALSE(ReadToken(bad)) << bad;
}

TEST(NakamaWire, MetadataKeepsItsOrderAndSpacingAndEscapesTheName) {
    EXPECT_EQ(WriteMetadata({1520, "Guest", 87, 40, 1200, 96}),
              R"({"TowersPower":1520, "PlayerUsername":"Guest", "LevelNumber":"87", "GemAmount":"40", )"
              R"("CoinAmount":"1200", "EnergyAmount":"96"})");
    EXPECT_EQ(WriteMetadata({1, "a\"b\\c\n", 2, 0, 0, 0}),
              R"({"TowersPower":1, "PlayerUsername":"a\"b\\c\n", "LevelNumber":"2", "GemAmount":"0", )"
              R"("CoinAmount":"0", "EnergyAmount":"0"})");
    // A space becomes %20 and not a plus sign, and the slash is escaped too, so a board's name
    // can't split the path.
    EXPECT_EQ(PercentEncode("GP Area/1?&"), "GP%20Area%2F1%3F%26");
    EXPECT_EQ(Base64("defaultkey:"), "ZGVmYXVsdGtleTo=");
    EXPECT_EQ(Printable("a\nb\x7f"), "a?b?");
    // A cut never leaves half of a two-byte character.
    EXPECT_EQ(Printable("\xd8\xb9\xd9\x84", 3), "\xd8\xb9...");
    EXPECT_TRUE(IsUsableDeviceId("0123456789"));
    // Nine characters are one too few, the next id is long enough but contains a space, and 129
    // are too many.
    EXPECT_FALSE(IsUsableDeviceId("012345678"));
    EXPECT_FALSE(IsUsableDeviceId("0123 456789"));
    EXPECT_FALSE(IsUsableDeviceId(std::string(129, 'a')));
}

}  // namespace
}  // namespace bv::nakama
