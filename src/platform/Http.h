#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace bv {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method = "GET";  // GET, POST, PUT, DELETE
    std::string url;             // scheme://host[:port]/path?query, already escaped
    HttpHeaders headers;
    std::string body;
    // The whole exchange, connecting included. A server that accepts and never answers, or answers
    // a byte at a time, ends in a timeout failure after this long; a refused connection fails at once.
    double timeoutSeconds = 5.0;
};

enum class HttpFailure {
    None,        // an answer arrived (whatever its status)
    Timeout,     // no whole answer within the request's timeout
    Connect,     // refused, unreachable, name not resolved
    Protocol,    // TLS failure, a broken or cut-short answer
    Cancelled,   // only seen by tests of the client itself: a cancelled request's callback never runs
    BadRequest,  // the request itself could not be made (a malformed address)
};

struct HttpResponse {
    HttpFailure failure = HttpFailure::None;
    std::string error;    // the transport's own words when failure != None
    int status = 0;       // HTTP status when failure == None
    HttpHeaders headers;  // names in lower case
    std::string body;
    std::size_t bytesReceived = 0;

    bool Done() const { return failure == HttpFailure::None; }
};

using HttpRequestId = std::uint64_t;

// The process's HTTP client. Requests run without blocking; the host polls the client once a frame,
// and every completion callback runs from Poll, on the main loop, never inside Send.
class HttpClient {
  public:
    virtual ~HttpClient() = default;
    virtual HttpRequestId Send(HttpRequest request, std::function<void(const HttpResponse&)> done) = 0;
    // Stops the request; its callback never runs. Unknown or finished ids are ignored.
    virtual void Cancel(HttpRequestId id) = 0;
    // Moves the transfers on and delivers the finished ones.
    virtual void Poll() = 0;
    virtual std::size_t InFlight() const = 0;
};

const char* HttpFailureName(HttpFailure failure);

// What the game uses when its host hands it no HTTP client (benchmarks, most tests): every request
// fails with Connect at the next poll, as a phone without network would.
class OfflineHttp final : public HttpClient {
  public:
    HttpRequestId Send(HttpRequest request, std::function<void(const HttpResponse&)> done) override;
    void Cancel(HttpRequestId id) override;
    void Poll() override;
    std::size_t InFlight() const override { return pending_.size(); }

  private:
    struct Pending {
        HttpRequestId id;
        std::function<void(const HttpResponse&)> done;
    };
    std::vector<Pending> pending_;
    HttpRequestId next_ = 1;
};

}  // namespace bv
