#pragma once

// An HTTP client whose answers a test decides: every request is kept, and at the next poll its
// answer comes from `answer` (a connect failure when none is set), as the real client delivers them.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Http.h"

namespace bv::testing {

class ScriptedHttp final : public HttpClient {
  public:
    std::function<HttpResponse(const HttpRequest&)> answer;
    std::vector<HttpRequest> sent;
    // While set, requests wait unanswered (a server that never answers).
    bool hold = false;

    static HttpResponse Reply(int status, std::string body) {
        HttpResponse r;
        r.status = status;
        r.bytesReceived = body.size();
        r.body = std::move(body);
        return r;
    }
    static HttpResponse Failure(HttpFailure failure) {
        HttpResponse r;
        r.failure = failure;
        r.error = HttpFailureName(failure);
        return r;
    }

    HttpRequestId Send(HttpRequest request, std::function<void(const HttpResponse&)> done) override {
        sent.push_back(request);
        pending_.push_back({next_, std::move(request), std::move(done)});
        return next_++;
    }
    void Cancel(HttpRequestId id) override {
        std::erase_if(pending_, [id](const Pending& p) { return p.id == id; });
    }
    void Poll() override {
        if (hold) return;
        auto due = std::move(pending_);
        pending_.clear();
        for (auto& p : due) p.done(answer ? answer(p.request) : Failure(HttpFailure::Connect));
    }
    std::size_t InFlight() const override { return pending_.size(); }

  private:
    struct Pending {
        HttpRequestId id;
        HttpRequest request;
        std::function<void(const HttpResponse&)> done;
    };
    std::vector<Pending> pending_;
    HttpRequestId next_ = 1;
};

}  // namespace bv::testing
