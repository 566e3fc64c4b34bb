/*
 * Drives the Nakama client against a server double and a clock moved by hand, checking both the
 * results it returns and the requests that reached the server. A test that needs a session signs
 * in first, because an upload without one fails; it then starts an operation and waits with Await,
 * which comes back empty if no result arrived. The double's request list keeps growing until
 * ClearRequests, so tests that compare the whole list clear it beforehand. Faults are armed before
 * the operation they are meant to hit. One test builds the manager by hand on EchoHttp, a
 * transport that repeats what it was sent.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "online/NakamaWire.h"
#include "support/NakamaRig.h"

namespace bv {
namespace {

using test::DoubleFault;
using test::NakamaRig;
using test::NakamaRigOptions;

// Turns the recorded requests into short lines in arrival order. A GET gives its endpoint alone,
// such as "list", while other methods add the path, as in "delete /v2/leaderboard/GPArea4", so the
// tests can tell one board's deletion from the next.
std::vector<std::string> Endpoints(const NakamaRig& rig) {
    std::vector<std::string> out;
    for (const auto& r : rig.server.Requests())
        out.push_back(r.endpoint + (r.method == "GET" ? "" : " " + r.path));
    return out;
}

// Joins the query into one string with a semicolon after each pair, for instance "limit=50;". A
// missing, extra or renamed parameter therefore fails a plain string comparison.
std::string QueryOf(const test::RecordedRequest& r) {
    std::string q;
    for (const auto& [k, v] : r.query) q += k + "=" + v + ";";
    return q;
}

// Follows one player through sign-in, upload and the three ways of reading the boards. The parts
// build on each other: the lists expect the record the upload wrote, and the last query expects
// the user id from the sign-in.
TEST(NakamaManager, SignsInUploadsToTheAreaAndTheTopsAndListsBoth) {
    NakamaRig rig;
    auto first = rig.Await(rig.manager->CheckSessionExpiration());
    ASSERT_TRUE(first && first->ok) << (first ? first->error : "no answer");
    // The value tells whether the old session could be kept: false after a sign-in or a refresh,
    // true when the stored session was still valid. Success or failure is told by ok alone.
    EXPECT_FALSE(first->value) << "a new session was made";
    const std::string uid = rig.server.UserIdOfDevice(rig.options_.deviceId);
    ASSERT_FALSE(uid.empty()) << "the sign-in made the account";
    EXPECT_EQ(rig.manager->UserId(), uid);
    EXPECT_EQ(rig.manager->Username().size(), 10u);
    EXPECT_FALSE(rig.prefs->NakamaAuthToken().empty());
    EXPECT_TRUE(rig.log.Contains("vornhalt: Session expired. New session created: " + uid + " " +
                                 rig.manager->Username()));

    // Still valid: no request at all.
    rig.server.ClearRequests();
    auto again = rig.Await(rig.manager->CheckSessionExpiration());
    ASSERT_TRUE(again && again->ok);
    EXPECT_TRUE(again->value);
    EXPECT_TRUE(rig.server.Requests().empty());
    EXPECT_TRUE(rig.log.Contains("vornhalt: Session is not expired : " + uid));
    EXPECT_TRUE(rig.log.Contains("vornhalt: Session expire time: "));

    // Level 87, towers power 1520, area 3.
    rig.prefs->SetPlayerUsername("Guest");
    // The answer is the record written to the area board, not the one for the tops. Its score is
    // the towers power plus ten times the level, 1520 + 87 * 10 = 2390, and the level itself goes
    // in as the subscore. The numbers come back as text.
    auto sent = rig.Await(rig.manager->SendLeaderboardScore());
    ASSERT_TRUE(sent && sent->ok) << (sent ? sent->error : "no answer");
    EXPECT_EQ(sent->value.leaderboardId, "GPArea3");
    EXPECT_EQ(sent->value.score, "2390");
    EXPECT_EQ(sent->value.subscore, "87");
    EXPECT_EQ(sent->value.rank, "1");
    // The upload clears the ten area boards and the tops before it writes, which makes 11
    // deletions and 2 writes. The comparison covers the order as well, so sending the writes
    // before the deletions would fail here.
    std::vector<std::string> expected;
    for (int i = 1; i <= 10; ++i) expected.push_back("delete /v2/leaderboard/GPArea" + std::to_string(i));
    expected.push_back("delete /v2/leaderboard/GPTops");
    expected.push_back("write /v2/leaderboard/GPArea3");
    expected.push_back("write /v2/leaderboard/GPTops");
    EXPECT_EQ(Endpoints(rig), expected);
    // Compared as text rather than as parsed JSON, so the member order, the space after each comma
    // and the quotes around the later numbers are part of what is checked. TowersPower is the one
    // number written without quotes.
    const std::string metadata = R"({"TowersPower":1520, "PlayerUsername":"Guest", "LevelNumber":"87", )"
                                 R"("GemAmount":"40", "CoinAmount":"1200", "EnergyAmount":"96"})";
    for (const char* board : {"GPArea3", "GPTops"}) {
        auto records = rig.server.Records(board);
        ASSERT_TRUE(records && records->size() == 1) << board;
        EXPECT_EQ(records->front().score, 2390);
        EXPECT_EQ(records->front().subscore, 87);
        EXPECT_EQ(records->front().metadata, metadata);
    }

    // The rival is put on the area board alone, with 5000 against the player's 2390. That is why
    // the area list has two entries with the player second, while the tops list still has one.
    rig.server.SeedPlayer("rival", "GPArea3", 5000, 120, R"({"TowersPower":3800})");
    rig.server.ClearRequests();
    auto area = rig.Await(rig.manager->GetLeaderboardCurrentAreaList());
    auto tops = rig.Await(rig.manager->GetLeaderboardTopList());
    ASSERT_TRUE(area && area->ok && tops && tops->ok);
    ASSERT_EQ(area->value.size(), 2u);
    EXPECT_EQ(area->value[0].username, "rival");
    EXPECT_EQ(area->value[1].rank, "2");
    // The record carries the account's username from the session. The name "Guest" set in the
    // preferences appears in the metadata instead.
    EXPECT_EQ(area->value[1].username, rig.manager->Username());
    EXPECT_EQ(area->value[1].metadata, metadata);
    ASSERT_EQ(tops->value.size(), 1u);
    auto requests = rig.server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/v2/leaderboard/GPArea3");
    EXPECT_EQ(QueryOf(requests[0]), "limit=50;");
    EXPECT_EQ(requests[1].path, "/v2/leaderboard/GPTops");

    auto mine = rig.Await(rig.manager->GetLeaderboardCurrentUserRecord());
    ASSERT_TRUE(mine && mine->ok);
    ASSERT_EQ(mine->value.size(), 1u);
    EXPECT_EQ(mine->value[0].ownerId, uid);
    // The player's own record is asked for by owner id with a limit of one, so the answer doesn't
    // depend on how high the player ranks.
    EXPECT_EQ(QueryOf(rig.server.Requests().back()), "limit=1;owner_ids=" + uid + ";");
}

// Moving from area 2 to area 5 must not leave the player listed in both. The second upload's
// deletions empty GPArea2 before the new record goes to GPArea5.
TEST(NakamaManager, AnUploadLeavesOneAreaRecordOnTheAreaBeingPlayed) {
    NakamaRig rig;
    rig.standing.currentArea = 2;
    ASSERT_TRUE(rig.SignInAndUpload()->ok);
    rig.standing.currentArea = 5;
    rig.standing.currentLevelNumber = 140;
    ASSERT_TRUE(rig.Await(rig.manager->SendLeaderboardScore())->ok);
    EXPECT_TRUE(rig.server.Records("GPArea2")->empty());
    ASSERT_EQ(rig.server.Records("GPArea5")->size(), 1u);
    // Level 140 adds 1400 to the unchanged power of 1520, giving 2920 on both boards.
    EXPECT_EQ(rig.server.Records("GPArea5")->front().score, 1520 + 1400);
    EXPECT_EQ(rig.server.Records("GPTops")->front().score, 1520 + 1400);
}

TEST(NakamaManager, ABlockedPlayerUploadsOneAndAResetWritesOneToTheFirstAreaAndTheTops) {
    NakamaRig rig;
    // The block is read from the stored preferences, so it takes effect here before there is any
    // session.
    rig.prefs->SetIsUserBlocked(true);
    int score = 0, power = 0;
    rig.manager->GetUserScore(score, power);
    EXPECT_EQ(score, 1);
    EXPECT_EQ(power, 1);
    ASSERT_TRUE(rig.SignInAndUpload()->ok);
    auto record = rig.server.Records("GPArea3")->front();
    EXPECT_EQ(record.score, 1);
    // Blocking replaces the score and the power with 1 but leaves the subscore at the real level.
    EXPECT_EQ(record.subscore, 87);
    EXPECT_EQ(nlohmann::json::parse(record.metadata)["TowersPower"], 1);

    // A reset goes to the first area although the player is in area 3, and it also lowers the
    // subscore to 1. The old area's record has to be gone afterwards, or the player would stay
    // listed there with the earlier entry.
    auto reset = rig.Await(rig.manager->ResetLeaderboardScore());
    ASSERT_TRUE(reset && reset->ok) << reset->error;
    EXPECT_EQ(reset->value.leaderboardId, "GPArea1");
    EXPECT_TRUE(rig.server.Records("GPArea3")->empty());
    for (const char* board : {"GPArea1", "GPTops"}) {
        auto r = rig.server.Records(board)->front();
        EXPECT_EQ(r.score, 1) << board;
        EXPECT_EQ(r.subscore, 1) << board;
        EXPECT_EQ(nlohmann::json::parse(r.metadata)["TowersPower"], 1) << board;
    }
}

// The market decides the board names: under "Test" the upload goes to Area3 and Tops, without the
// GP that the rig's default market puts in front. The double's own prefix is changed along with
// it, so that both sides name the same boards.
TEST(NakamaManager, OtherMarketsUseTheAreaAndTopsLeaderboards) {
    NakamaRigOptions options;
    options.market = "Test";
    options.server.prefix = "";
    NakamaRig rig(options);
    auto sent = rig.SignInAndUpload();
    ASSERT_TRUE(sent && sent->ok) << sent->error;
    EXPECT_EQ(sent->value.leaderboardId, "Area3");
    EXPECT_EQ(rig.server.Records("Tops")->size(), 1u);
}

// A player's name goes into metadata that is itself JSON text, so quotes, backslashes and control
// characters must be escaped for it to read back unchanged. A byte that isn't valid UTF-8 can't
// survive that way: 0xFF comes back as the replacement character, the bytes EF BF BD.
TEST(NakamaManager, PlayerNamesOfAnyKindGiveMetadataTheServerTakes) {
    const std::string longName(10000, 'n');
    struct Case {
        std::string name;
        std::string readBack;  // what a JSON reader finds in "PlayerUsername"
    } cases[] = {
        {"Ali \"the\" Great", "Ali \"the\" Great"},
        {"back\\slash", "back\\slash"},
        {"tab\tnew\nline\x01", "tab\tnew\nline\x01"},
        {"\xd8\xb9\xd9\x84\xdb\x8c", "\xd8\xb9\xd9\x84\xdb\x8c"},
        {"bad \xff utf8", "bad \xef\xbf\xbd utf8"},
        {longName, longName},
    };
    NakamaRig rig;
    ASSERT_TRUE(rig.Await(rig.manager->CheckSessionExpiration())->ok);
    for (const Case& c : cases) {
        rig.prefs->SetPlayerUsername(c.name);
        auto sent = rig.Await(rig.manager->SendLeaderboardScore());
        ASSERT_TRUE(sent && sent->ok) << sent->error;
        // Each upload deletes the player's earlier record, so the front of the tops board belongs
        // to the name just sent.
        auto meta = nlohmann::json::parse(rig.server.Records("GPTops")->front().metadata);
        EXPECT_EQ(meta["PlayerUsername"], c.readBack);
        EXPECT_EQ(meta["TowersPower"], 1520);
    }
}

// Blocking needs a JSON object whose Status is exactly the text "Block"; a lower-case "block", a
// number or a list doesn't count. Metadata that can't be parsed, such as "{not json", means not
// blocked and is logged, but the operation still succeeds. Valid JSON of an unexpected shape isn't
// logged.
TEST(NakamaManager, TheServersStatusBlockAloneMarksThePlayerBlocked) {
    struct Case {
        const char* metadata;
        bool blocked;
        bool logged;
    } cases[] = {
        {R"({"Status":"Block"})", true, false},
        {R"({"Status":"block"})", false, false},
        {R"({"Status":1})", false, false},
        {R"({})", false, false},
        {R"([1,2])", false, false},
        {"", false, true},
        {"{not json", false, true},
    };
    NakamaRig rig;
    ASSERT_TRUE(rig.Await(rig.manager->CheckSessionExpiration())->ok);
    for (const Case& c : cases) {
        // Cleared for each case, since a parse message left by an earlier case would satisfy the
        // log check of a later one.
        rig.log.Clear();
        rig.server.SetAccountMetadata(rig.manager->UserId(), c.metadata);
        auto blocked = rig.Await(rig.manager->IsUserBlocked());
        ASSERT_TRUE(blocked && blocked->ok) << c.metadata << ": " << blocked->error;
        EXPECT_EQ(blocked->value, c.blocked) << c.metadata;
        EXPECT_EQ(rig.log.Contains("Vornhalt: Exception on parsing json"), c.logged) << c.metadata;
    }
    EXPECT_EQ(QueryOf(rig.server.Requests().back()), "ids=" + rig.manager->UserId() + ";");
}

// Walks through the three ways an expired session can go: a refresh, a sign-in with the device,
// and a failure once both are refused. The exact request lists prove that nothing is tried twice.
TEST(NakamaManager, AnExpiredSessionIsRefreshedOrMadeAgainOnceAndNeverInALoop) {
    NakamaRig rig;
    ASSERT_TRUE(rig.Await(rig.manager->CheckSessionExpiration())->ok);
    const std::string firstToken = rig.prefs->NakamaAuthToken();

    // A step of 61 outlasts the session token but not the refresh token, so a single refresh
    // request is enough.
    rig.clock.Advance(61);
    rig.server.ClearRequests();
    auto refreshed = rig.Await(rig.manager->CheckSessionExpiration());
    ASSERT_TRUE(refreshed && refreshed->ok) << refreshed->error;
    EXPECT_FALSE(refreshed->value);
    EXPECT_EQ(Endpoints(rig), std::vector<std::string>{"refresh /v2/account/session/refresh"});
    EXPECT_NE(rig.prefs->NakamaAuthToken(), firstToken);

    // The refresh token itself has run out: a sign-in with the device.
    rig.clock.Advance(3700);
    rig.server.ClearRequests();
    // With the refresh token expired too, the client can tell from the clock that a refresh is
    // pointless and goes straight to the sign-in.
    ASSERT_TRUE(rig.Await(rig.manager->CheckSessionExpiration())->ok);
    EXPECT_EQ(Endpoints(rig), std::vector<std::string>{"authenticate /v2/account/authenticate/device"});

    // Refused refresh, then a refused sign-in: one of each, then the failure.
    rig.clock.Advance(61);
    rig.server.ClearRequests();
    rig.server.FailEndpoint("refresh", DoubleFault::ExpiredToken);
    rig.server.FailEndpoint("authenticate", DoubleFault::ServerError);
    auto failed = rig.Await(rig.manager->CheckSessionExpiration());
    ASSERT_TRUE(failed);
    EXPECT_FALSE(failed->ok);
    EXPECT_EQ(Endpoints(rig), (std::vector<std::string>{"refresh /v2/account/session/refresh",
                                                        "authenticate /v2/account/authenticate/device"}));
    // The error names the step that failed last, the sign-in, and not the refresh that was refused
    // before it.
    EXPECT_NE(failed->error.find("sign-in: HTTP 500"), std::string::npos) << failed->error;
}

// Covers a token the server refuses although the client's clock still considers it valid. The
// expiry check can't foresee that, so the recovery has to happen in the middle of the operation.
TEST(NakamaManager, ARefusedTokenSignsInAgainOnceAndRepeatsTheCallOnce) {
    NakamaRig rig;
    ASSERT_TRUE(rig.Await(rig.manager->CheckSessionExpiration())->ok);
    rig.server.ClearRequests();
    // The fault hits one request, so the repeat of that deletion goes through.
    rig.server.FailCall(4, DoubleFault::ExpiredToken);  // the fourth deletion
    auto sent = rig.Await(rig.manager->SendLeaderboardScore());
    ASSERT_TRUE(sent && sent->ok) << sent->error;
    auto got = Endpoints(rig);
    // The usual 13 requests plus one sign-in and one repeated deletion. The upload carries on from
    // the refused step; starting over would send the first three deletions again and raise the
    // count.
    ASSERT_EQ(got.size(), 15u);
    EXPECT_EQ(got[3], "delete /v2/leaderboard/GPArea4");
    EXPECT_EQ(got[4], "authenticate /v2/account/authenticate/device");
    EXPECT_EQ(got[5], "delete /v2/leaderboard/GPArea4");

    // A server that refuses every token: one sign-in, one repeat, then the failure.
    rig.server.ClearRequests();
    // Set for the endpoint rather than for one call, this fault also hits the repeat, which shows
    // that a second refusal ends the operation instead of causing another sign-in.
    rig.server.FailEndpoint("list", DoubleFault::ExpiredToken);
    auto list = rig.Await(rig.manager->GetLeaderboardTopList());
    ASSERT_TRUE(list);
    EXPECT_FALSE(list->ok);
    EXPECT_EQ(Endpoints(rig),
              (std::vector<std::string>{"list", "authenticate /v2/account/authenticate/device", "list"}));
    EXPECT_NE(list->error.find("HTTP 401 Auth token invalid"), std::string::npos) << list->error;
}

// Every fault the double has, at every one of the upload's thirteen requests (after the sign-in):
// the upload ends in a failure naming its step, no request further is made, and nothing is left in
// flight. A refused token alone is recovered from by signing in again.
TEST(NakamaManager, EveryFaultAtEveryStepOfTheUploadEndsInAFailure) {
    // The names the upload puts in front of its errors, in request order. They must follow the
    // order in which the upload sends, because the fault's position is turned into an expected
    // name by index.
    const std::vector<std::string> steps = [] {
        std::vector<std::string> s;
        for (int i = 1; i <= 10; ++i) s.push_back("delete GPArea" + std::to_string(i));
        s.push_back("delete GPTops");
        s.push_back("write GPArea3");
        s.push_back("write GPTops");
        return s;
    }();
    for (DoubleFault fault : test::AllDoubleFaults()) {
        for (std::size_t step = 0; step <= steps.size(); ++step) {
            NakamaRigOptions options;
            // Shorter than the 600 ms delay set below, so an answer that is merely slow counts as
            // a timeout.
            options.timeoutSeconds = 0.4;
            NakamaRig rig(options);
            // A fresh rig for each pair of fault and step keeps armed faults and recorded requests
            // from carrying over.
            rig.server.SetSlowDelay(std::chrono::milliseconds(600));
            // Step 0 is the sign-in; the upload's requests follow it.
            rig.server.FailCall(static_cast<int>(step) + 1, fault);
            auto session = rig.Await(rig.manager->CheckSessionExpiration());
            ASSERT_TRUE(session);
            std::string where = std::string(test::DoubleFaultName(fault)) + " at " +
                                (step == 0 ? "sign-in" : steps[step - 1]);
            if (step == 0) {
                // Even a refused token is final at this step, since the sign-in is itself the
                // means of recovery.
                EXPECT_FALSE(session->ok) << where;
                // Searching backwards from position 0 can match at the start alone, so this checks
                // that the error begins with the step's name.
                EXPECT_EQ(session->error.rfind("sign-in: ", 0), 0u) << where << ": " << session->error;
            } else {
                ASSERT_TRUE(session->ok) << where << ": " << session->error;
                auto sent = rig.Await(rig.manager->SendLeaderboardScore());
                ASSERT_TRUE(sent) << where << ": no result";
                if (fault == DoubleFault::ExpiredToken) {
                    EXPECT_TRUE(sent->ok) << where << ": " << sent->error;
                } else {
                    EXPECT_FALSE(sent->ok) << where;
                    EXPECT_EQ(sent->error.rfind(steps[step - 1] + ": ", 0), 0u)
                        << where << ": " << sent->error;
                    // The sign-in counts too. For a fault at step 4, the fourth deletion, five
                    // requests have arrived: the sign-in and four deletions. With Refuse the
                    // failing request isn't recorded by the server, which leaves four.
                    std::size_t arrived = rig.server.Requests().size();
                    EXPECT_EQ(arrived, fault == DoubleFault::Refuse ? step : step + 1) << where;
                }
            }
            // Checked on the manager and on the transport, as either could hold on to a request
            // after the other has let go.
            EXPECT_EQ(rig.manager->RequestsInFlight(), 0u) << where;
            EXPECT_EQ(rig.http.InFlight(), 0u) << where;
        }
    }
}

TEST(NakamaManager, CancelAllLeavesNothingInFlightAndNoResultArrives) {
    NakamaRig rig;
    ASSERT_TRUE(rig.Await(rig.manager->CheckSessionExpiration())->ok);
    // The call number counts from here, so 12 means the upload's twelfth request. The request list
    // still includes the sign-in, which is why the loop below waits for 13 entries.
    rig.server.FailCall(12, DoubleFault::Stall);  // the area's write
    // The transport is polled by hand up to the stalled write, because waiting for the result
    // would run into the stall. One request is then in flight, as the upload sends its next
    // request after the previous one is answered.
    auto sent = rig.manager->SendLeaderboardScore();
    while (rig.server.Requests().size() < 13) rig.http.Poll(), rig.http.WaitForActivity(0.005);
    EXPECT_EQ(rig.manager->RequestsInFlight(), 1u);
    rig.manager->CancelAll();
    EXPECT_EQ(rig.manager->RequestsInFlight(), 0u);
    EXPECT_EQ(rig.http.InFlight(), 0u);
    // Cancelling gives no failure result either: the caller's handle simply stays without an
    // answer. Code that waits on an operation must not count on hearing about a cancellation.
    EXPECT_FALSE(rig.Await(sent, 0.3)) << "a cancelled upload reported a result";

    // The manager goes on working afterwards.
    auto tops = rig.Await(rig.manager->GetLeaderboardTopList());
    ASSERT_TRUE(tops && tops->ok) << tops->error;
}

TEST(NakamaManager, TheServerKeyTheTokenAndTheDeviceIdNeverReachTheLogOrAnError) {
    NakamaRigOptions options;
    // The key is set for the client and the double alike, or the sign-in would be refused. It is
    // an unusual string, so finding it in the log can't be a coincidence.
    options.serverKey = "qzxwvkjp";
    options.server.serverKey = "qzxwvkjp";
    NakamaRig rig(options);
    std::vector<std::string> errors;
    ASSERT_TRUE(rig.SignInAndUpload()->ok);
    // These faults produce errors in different ways, from a refused token to a body that breaks
    // off, and each error text is collected for the search below.
    for (DoubleFault fault :
         {DoubleFault::ExpiredToken, DoubleFault::ServerError, DoubleFault::Garbage, DoubleFault::CutShort}) {
        rig.server.FailEndpoint("list", fault);
        auto list = rig.Await(rig.manager->GetLeaderboardTopList());
        ASSERT_TRUE(list);
        errors.push_back(list->error);
    }
    // Far enough to outlast the refresh token as well, so the next check goes directly to the
    // sign-in, whose error is collected too.
    rig.clock.Advance(4000);
    rig.server.FailEndpoint("authenticate", DoubleFault::ExpiredToken);
    errors.push_back(rig.Await(rig.manager->CheckSessionExpiration())->error);

    std::string all = rig.AllLog();
    for (const auto& e : errors) all += e + "\n";
    // Proves that the collected text really holds errors. Without this, the searches for secrets
    // would also pass on an empty log.
    ASSERT_NE(all.find("HTTP 401"), std::string::npos) << all;
    const std::string token = rig.prefs->NakamaAuthToken();
    ASSERT_FALSE(token.empty());
    // The key is looked for both plain and in the Base64 form that HTTP Basic authentication
    // sends. The token's last part is searched separately, to catch a text that holds just a piece
    // of the token.
    for (const std::string& secret : {std::string("qzxwvkjp"), nakama::Base64("qzxwvkjp:"), token,
                                      token.substr(token.rfind('.') + 1), rig.options_.deviceId})
        EXPECT_EQ(all.find(secret), std::string::npos) << secret;
}

// A server that repeats what it was sent in its error, and a transport that does the same.
class EchoHttp final : public HttpClient {
  public:
    // Answers a sign-in with a usable token and other requests by turns with an HTTP 400 and a
    // transport failure, both repeating the Authorization header. The answer is queued rather than
    // delivered here, so the caller has its request id before the callback runs.
    HttpRequestId Send(HttpRequest request, std::function<void(const HttpResponse&)> done) override {
        std::string auth;
        for (const auto& [k, v] : request.headers)
            if (k == "Authorization") auth = v;
        HttpResponse r;
        if (request.url.find("/authenticate/") != std::string::npos) {
            r.status = 200;
            // The client reads the user and the expiry from the token's middle part, so that part
            // has to be genuine Base64 of JSON. The ending "sigsigsig" is an easily found mark for
            // the check on leaks.
            std::string payload = nakama::Base64(R"({"uid":"u-1","usn":"echo","exp":4102444800})");
            r.body = R"({"token":"aaa.)" + payload + R"(.sigsigsig"})";
        } else if (sends_++ % 2 == 0) {
            r.status = 400;
            r.body = nlohmann::json{{"code", 3}, {"message", "you sent " + auth + " " + request.url}}.dump();
        } else {
            r.failure = HttpFailure::Protocol;
            r.error = "connection to " + auth + " lost";
        }
        pending_.emplace_back(r, std::move(done));
        return next_++;
    }
    void Cancel(HttpRequestId) override {}
    void Poll() override {
        // The queue is moved out before the callbacks run, because a callback may send the next
        // request and add to pending_ while the loop is still going. Such a request is answered at
        // the following Poll.
        auto p = std::move(pending_);
        for (auto& [r, done] : p) done(r);
    }
    std::size_t InFlight() const override { return pending_.size(); }

  private:
    std::vector<std::pair<HttpResponse, std::function<void(const HttpResponse&)>>> pending_;
    HttpRequestId next_ = 1;
    // Counts the requests that aren't sign-ins, since the sign-in branch is taken before the
    // increment. The first one after the sign-in therefore gets the 400 and the second the
    // transport failure.
    int sends_ = 0;
};

TEST(NakamaManager, SecretsEchoedByTheServerOrTheTransportAreTakenOutOfErrors) {
    Log log;
    MemoryPrefStore store;
    Settings settings;
    settings.Set("NAKAMA_SERVER_KEY", "qzxwvkjp");
    settings.Set("DEVICE_ID", "desk-7f3a9c1e0b2d4e6f");
    BuildConstants build = LoadBuildConstants(settings, log);
    PlayerPrefsManager prefs(store, log, build, settings, nullptr);
    EchoHttp http;
    ManualClock clock;
    // Declared last and so destroyed first, while the transport it was given still exists.
    NakamaManager manager(http, prefs, settings, build, log, clock);
    // Polls at most ten times, so an operation that doesn't finish is reported as a failed check
    // instead of hanging the test.
    auto run = [&](auto async) {
        for (int i = 0; i < 10 && !async.Ready(); ++i) http.Poll();
        EXPECT_TRUE(async.Ready());
        return async.Value();
    };
    ASSERT_TRUE(run(manager.CheckSessionExpiration()).ok);
    // C++ doesn't fix which of the two operations runs first. The one that does gets the 400 and
    // the other the transport failure, and the checks below hold either way because they search
    // the joined text.
    std::string errors =
        run(manager.GetLeaderboardTopList()).error + "\n" + run(manager.IsUserBlocked()).error;
    // The token is replaced by asterisks while the words around it stay, so the message remains
    // useful for finding the cause.
    EXPECT_NE(errors.find("you sent Bearer ***"), std::string::npos) << errors;
    EXPECT_NE(errors.find("connection to Bearer *** lost"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("sigsigsig"), std::string::npos) << errors;
}

// An address that can't form a URL is caught before anything is sent, and it must show up both as
// a failed result and as a log line at error level.
TEST(NakamaManager, AnUnusableAddressFailsWithALoggedErrorAndSendsNothing) {
    NakamaRig rig;
    rig.prefs->SetNakamaServerIP("bad host");
    auto session = rig.Await(rig.manager->CheckSessionExpiration());
    ASSERT_TRUE(session);
    EXPECT_FALSE(session->ok);
    EXPECT_TRUE(rig.server.Requests().empty());
    bool logged = false;
    for (const LogLine& line : rig.log.Lines())
        logged = logged || (line.level == LogLevel::Error && line.text.find("address") != std::string::npos);
    EXPECT_TRUE(logged) << rig.AllLog();

    struct Case {
        const char* scheme;
        const char* host;
        // Wider than a port needs, so that 65536 reaches the range check as it is instead of
        // wrapping round to 0.
        long long port;
        bool ok;
    } cases[] = {{"http", "127.0.0.1", 7350, true},  {"https", "game.example.org", 443, true},
                 {"http", "[::1]", 7350, true},      {"ftp", "127.0.0.1", 7350, false},
                 {"http", "", 7350, false},          {"http", "a b", 7350, false},
                 {"http", "host/../x", 7350, false}, {"http", "user@host", 7350, false},
                 {"http", "127.0.0.1", 0, false},    {"http", "127.0.0.1", 65536, false}};
    for (const Case& c : cases) {
        std::string why;
        // Accepted are http and https, ports from 1 to 65535, and a bare host, including an IPv6
        // address in brackets. A host containing a path, a user part or a space is refused, since
        // it would change the meaning of the URL built from it.
        EXPECT_EQ(nakama::BaseUrl(c.scheme, c.host, c.port, &why).has_value(), c.ok)
            << c.host << ":" << c.port;
    }
}

// The first session hasn't expired, yet it belongs to the old server. Changing the stored port
// must therefore lead to a new sign-in, and the user id is then the one the second server gave to
// the same device.
TEST(NakamaManager, AStoredNewAddressIsUsedFromTheNextOperationWithANewSession) {
    NakamaRig rig;
    ASSERT_TRUE(rig.Await(rig.manager->CheckSessionExpiration())->ok);
    test::NakamaDouble other;
    // Both servers and the client share one clock, so the new token's expiry is judged by the same
    // time that it was issued with.
    other.SetClock([&rig] { return rig.clock.Now(); });
    rig.prefs->SetNakamaServerPort(other.Start());
    auto session = rig.Await(rig.manager->CheckSessionExpiration());
    ASSERT_TRUE(session && session->ok) << session->error;
    EXPECT_FALSE(session->value);
    EXPECT_EQ(rig.manager->UserId(), other.UserIdOfDevice(rig.options_.deviceId));
    ASSERT_TRUE(rig.Await(rig.manager->SendLeaderboardScore())->ok);
    EXPECT_EQ(other.Records("GPTops")->size(), 1u);
}

// Signing in again is a recovery from a refused token, not a way to begin. Callers have to run
// CheckSessionExpiration first; otherwise the upload fails without sending anything.
TEST(NakamaManager, WithoutASessionNoOperationSignsInByItself) {
    NakamaRig rig;
    auto sent = rig.Await(rig.manager->SendLeaderboardScore());
    ASSERT_TRUE(sent);
    EXPECT_FALSE(sent->ok);
    EXPECT_TRUE(rig.server.Requests().empty());
}

}  // namespace
}  // namespace bv
