#pragma once

#include <cstddef>
#include <map>
#include <memory>

#include "platform/Http.h"

typedef void CURLM;
typedef void CURL;

namespace bv {

class Log;

// The HTTP client of both programs: libcurl's multi interface, moved on by Poll from the main loop,
// so no request ever blocks a frame and no thread is started (name lookups use libcurl's own
// resolver). Only http and https; no redirects are followed.
class CurlHttp final : public HttpClient {
  public:
    explicit CurlHttp(Log& log);
    ~CurlHttp() override;
    CurlHttp(const CurlHttp&) = delete;
    CurlHttp& operator=(const CurlHttp&) = delete;

    HttpRequestId Send(HttpRequest request, std::function<void(const HttpResponse&)> done) override;
    void Cancel(HttpRequestId id) override;
    void Poll() override;
    std::size_t InFlight() const override { return transfers_.size() + refused_.size(); }

    // Sleeps until a transfer has something to do or the time is up (for hosts that would otherwise
    // spin while only requests are pending). Returns at once when nothing is in flight.
    void WaitForActivity(double maxSeconds);

    // An answer larger than this fails as a protocol error rather than filling memory.
    static constexpr std::size_t kMaxBodyBytes = 8u << 20;

    struct Transfer;  // one request in flight (public for libcurl's C callbacks)

  private:
    void Finish(Transfer& transfer, int curlCode);

    Log& log_;
    CURLM* multi_ = nullptr;
    HttpRequestId next_ = 1;
    std::map<HttpRequestId, std::unique_ptr<Transfer>> transfers_;
    // Requests that could not even be made: they fail at the next poll, never inside Send.
    std::map<HttpRequestId, std::pair<HttpResponse, std::function<void(const HttpResponse&)>>> refused_;
};

}  // namespace bv
