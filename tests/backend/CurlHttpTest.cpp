/*
 * Drives the libcurl client through real exchanges with servers started by the tests and checks
 * each kind of ending: an answer, a refused connection, a timeout, a request rejected for its
 * form, a cancellation and an oversized body. Callbacks are expected after Send has returned, so
 * the tests pump Poll and WaitForActivity in a loop until the answer is in. The fixture's one
 * client serves all requests of a test, while the servers are locals of the test body. The last
 * test uses the offline client instead, which reports its failures from Poll.
 */
#include "backend/native/CurlHttp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "platform/Log.h"
#include "support/LoopbackServer.h"

namespace bv {
namespace {

using Clock = std::chrono::steady_clock;

// The default timeout of 5 s is well under the 20 s that Run waits, so a server that hangs ends as
// a Timeout answer rather than as no answer at all.
HttpRequest Req(std::string url, double timeout = 5, std::string method = "GET", HttpHeaders headers = {},
                std::string body = {}) {
    HttpRequest r;
    r.method = std::move(method);
    r.url = std::move(url);
    r.headers = std::move(headers);
    r.body = std::move(body);
    r.timeoutSeconds = timeout;
    return r;
}

class CurlHttpTest : public ::testing::Test {
  protected:
    CurlHttpTest() {
        log.AddSink([this](const LogLine& l) { lines.push_back(l.text); });
    }

    // Polls as a frame loop would until the answer arrives; a hung client fails the test instead of
    // hanging it.
    HttpResponse Run(HttpRequest request, double* seconds = nullptr) {
        std::optional<HttpResponse> got;
        auto start = Clock::now();
        http.Send(std::move(request), [&](const HttpResponse& r) { got = r; });
        // An answer before Send returns would reach a caller that does not hold the request's id
        // yet.
        EXPECT_FALSE(got) << "answered inside Send";
        while (!got && Clock::now() - start < std::chrono::seconds(20)) {
            http.Poll();
            http.WaitForActivity(0.01);
        }
        if (seconds) *seconds = std::chrono::duration<double>(Clock::now() - start).count();
        EXPECT_TRUE(got) << "no answer within 20 s";
        // The EXPECT above does not end the function, so a missing answer must not be
        // dereferenced: the caller gets a default response and goes on to its own checks.
        return got.value_or(HttpResponse{});
    }

    // Members are destroyed in reverse order, so the client goes first, while the log it was given
    // and the lines that the log's sink appends to still exist.
    Log log;
    std::vector<std::string> lines;
    CurlHttp http{log};
};

TEST_F(CurlHttpTest, ExchangesMethodHeadersAndBodies) {
    test::LoopbackServer server;
    server.Http().Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
        res.set_header("X-Answer", "42");
        res.set_content("hi " + req.get_header_value("X-Who"), "text/plain");
    });
    server.Http().Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.status = 201;
        res.set_content(req.method + ":" + req.body, "text/plain");
    });
    server.Http().Put("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.method + ":" + req.body, "text/plain");
    });
    server.Http().Delete("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.method + ":" + req.get_param_value("id"), "text/plain");
    });
    // All routes are registered before Start, so no request can arrive while the route tables
    // still change.
    server.Start();

    HttpRequest get = Req(server.Url("/hello"), 5, "GET", {{"X-Who", "you"}});
    HttpResponse r = Run(get);
    EXPECT_EQ(r.failure, HttpFailure::None);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "hi you");
    // "hi you" is six bytes; the last three came from the X-Who request header, so headers are
    // seen to travel both ways.
    EXPECT_EQ(r.bytesReceived, 6u);
    // The server sets X-Answer and the client reports x-answer: header names come back in lower
    // case.
    EXPECT_NE(
        std::find(r.headers.begin(), r.headers.end(), std::pair<std::string, std::string>{"x-answer", "42"}),
        r.headers.end());

    // The DELETE handler replies with the id of the query instead of the body, so "DELETE:7" shows
    // that the query string reaches the server.
    struct Case {
        const char* method;
        std::string body;
        int status;
        std::string expected;
    };
    const std::string big(100000, 'b');  // large enough that libcurl would ask for 100-continue
    for (const Case& c :
         {Case{"POST", "{\"a\":1}", 201, "POST:{\"a\":1}"}, Case{"POST", big, 201, "POST:" + big},
          Case{"PUT", "x", 200, "PUT:x"}, Case{"DELETE", "", 200, "DELETE:7"}}) {
        // As JSON: the server caps form-encoded bodies far below this test's large one.
        HttpRequest req =
            Req(server.Url("/echo?id=7"), 5, c.method, {{"Content-Type", "application/json"}}, c.body);
        HttpResponse got = Run(req);
        EXPECT_EQ(got.failure, HttpFailure::None) << c.method << " " << got.error;
        EXPECT_EQ(got.status, c.status) << c.method;
        // Comparing sizes first reports a mismatch in the large answer (5 + 100000 = 100005 bytes)
        // as two numbers. The check of the text prints at most 80 characters, which keeps the big
        // body out of the output.
        EXPECT_EQ(got.body.size(), c.expected.size()) << c.method;
        EXPECT_TRUE(got.body == c.expected) << c.method << ": " << got.body.substr(0, 80);
    }
}

TEST_F(CurlHttpTest, AnErrorStatusIsAnAnswerNotAFailure) {
    test::LoopbackServer server;
    server.Start();  // no handlers: every path is a 404
    HttpResponse r = Run(Req(server.Url("/missing")));
    // The failure field says whether the exchange worked, the status what the server made of it,
    // so callers have to look at both.
    EXPECT_EQ(r.failure, HttpFailure::None);
    EXPECT_EQ(r.status, 404);
}

TEST_F(CurlHttpTest, FailuresEndInTheirKindWithinTheTimeout) {
    // A refused connection fails at once, not after the timeout.
    double seconds = 0;
    HttpResponse refused =
        Run(Req("http://127.0.0.1:" + std::to_string(test::RefusingPort()) + "/", 30), &seconds);
    EXPECT_EQ(refused.failure, HttpFailure::Connect) << refused.error;
    EXPECT_FALSE(refused.error.empty());
    // Ten seconds is below both the request's 30 s timeout and the 20 s at which Run gives up, so
    // only the refusal itself can have ended the request.
    EXPECT_LT(seconds, 10.0);

    test::SilentServer silent;
    HttpResponse hung = Run(Req(silent.Url("/"), 0.3), &seconds);
    EXPECT_EQ(hung.failure, HttpFailure::Timeout) << hung.error;
    // An earlier end would mean that something other than the 0.3 s timeout stopped the request;
    // 0.29 leaves 10 ms for differences between clocks.
    EXPECT_GE(seconds, 0.29);

    // An answer that trickles in a byte at a time is cut off by the same timeout.
    test::LoopbackServer slow;
    slow.Http().Get("/slow", [&slow](const httplib::Request&, httplib::Response& res) {
        // Returning true asks for another call, so this body has no end of its own: at one byte
        // per 50 ms, about eight arrive within the client's 0.4 s. Returning false once the server
        // is stopping lets the handler finish.
        res.set_chunked_content_provider("text/plain", [&slow](std::size_t, httplib::DataSink& sink) {
            if (slow.Stopping()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            sink.write("x", 1);
            return true;
        });
    });
    slow.Start();
    HttpResponse trickle = Run(Req(slow.Url("/slow"), 0.4));
    EXPECT_EQ(trickle.failure, HttpFailure::Timeout) << trickle.error;
    // Bytes did arrive, so the timeout covers the whole transfer and is not started afresh by
    // progress.
    EXPECT_GT(trickle.bytesReceived, 0u);

    struct Bad {
        std::string url;
        HttpFailure failure;
    };
    // No text, a scheme other than HTTP and a space in the host are faults of the request itself.
    // They too must come through the callback, since Run fails on an answer inside Send.
    for (const Bad& b : {Bad{"", HttpFailure::BadRequest}, Bad{"ftp://127.0.0.1/x", HttpFailure::BadRequest},
                         Bad{"http://exa mple.com/", HttpFailure::BadRequest}}) {
        HttpResponse r = Run(Req(b.url));
        EXPECT_EQ(r.failure, b.failure) << b.url << ": " << r.error;
    }
    HttpResponse badMethod = Run(Req(slow.Url("/slow"), 5, "PATCH"));
    EXPECT_EQ(badMethod.failure, HttpFailure::BadRequest);
    // Sent as it is, the line break in this value would put a second header, X-B, on the wire.
    HttpResponse injected = Run(Req(slow.Url("/x"), 5, "GET", {{"X-A", "1\r\nX-B: 2"}}));
    EXPECT_EQ(injected.failure, HttpFailure::BadRequest);
}

TEST_F(CurlHttpTest, ACancelledRequestNeverAnswersAndCallbacksMaySendAgain) {
    test::LoopbackServer server;
    server.Http().Get(
        "/n", [](const httplib::Request&, httplib::Response& res) { res.set_content("n", "text/plain"); });
    server.Start();
    test::SilentServer silent;

    bool cancelledAnswered = false;
    // A request to the silent server stays pending, so the first Cancel below acts on one that is
    // really in flight.
    HttpRequestId id =
        http.Send(Req(silent.Url("/")), [&](const HttpResponse&) { cancelledAnswered = true; });
    EXPECT_EQ(http.InFlight(), 1u);
    http.Cancel(id);
    http.Cancel(id);      // twice: ignored
    http.Cancel(999999);  // unknown: ignored
    EXPECT_EQ(http.InFlight(), 0u);

    // A chain: each answer sends the next request from inside its callback.
    int answers = 0;
    // Answers 1 and 2 each send another request and answer 3 does not, three requests in all. The
    // function refers to itself, so it has to stay alive until the chain is done.
    std::function<void(const HttpResponse&)> next = [&](const HttpResponse& r) {
        EXPECT_EQ(r.body, "n");
        if (++answers < 3) http.Send(Req(server.Url("/n")), next);
    };
    http.Send(Req(server.Url("/n")), next);
    auto start = Clock::now();
    while (answers < 3 && Clock::now() - start < std::chrono::seconds(20)) {
        http.Poll();
        http.WaitForActivity(0.01);
    }
    EXPECT_EQ(answers, 3);
    EXPECT_FALSE(cancelledAnswered);
    EXPECT_EQ(http.InFlight(), 0u);
}

TEST_F(CurlHttpTest, AnOversizedAnswerFailsInsteadOfFillingMemory) {
    test::LoopbackServer server;
    server.Http().Get("/big", [](const httplib::Request&, httplib::Response& res) {
        // One byte past the limit is the smallest body that has to fail.
        res.set_content(std::string(CurlHttp::kMaxBodyBytes + 1, 'z'), "text/plain");
    });
    server.Start();
    HttpResponse r = Run(Req(server.Url("/big"), 20));
    EXPECT_EQ(r.failure, HttpFailure::Protocol);
    EXPECT_NE(r.error.find("larger than"), std::string::npos) << r.error;
}

TEST_F(CurlHttpTest, TheOfflineClientFailsEveryRequestAtTheNextPoll) {
    OfflineHttp offline;
    int failed = 0;
    offline.Send(Req("http://127.0.0.1/"), [&](const HttpResponse& r) {
        EXPECT_EQ(r.failure, HttpFailure::Connect);
        ++failed;
    });
    // Adding 100 tells the two callbacks apart in one counter: 1 at the end means that only the
    // first ran, 101 that the cancelled one ran as well.
    HttpRequestId cancelled = offline.Send({}, [&](const HttpResponse&) { failed += 100; });
    offline.Cancel(cancelled);
    EXPECT_EQ(failed, 0);
    offline.Poll();
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(offline.InFlight(), 0u);
}

}  // namespace
}  // namespace bv
