/*
 * Names transport failures for messages and implements the client that works without a network.
 * Send only queues a callback under a fresh id, Cancel takes it out of the queue, and Poll answers
 * whatever is queued with a failure.
 */
#include "platform/Http.h"

#include <algorithm>

namespace bv {

const char* HttpFailureName(HttpFailure failure) {
    switch (failure) {
        case HttpFailure::None:
            return "None";
        case HttpFailure::Timeout:
            return "Timeout";
        case HttpFailure::Connect:
            return "Connect";
        case HttpFailure::Protocol:
            return "Protocol";
        case HttpFailure::Cancelled:
            return "Cancelled";
        case HttpFailure::BadRequest:
            return "BadRequest";
    }
    return "Unknown";
}

HttpRequestId OfflineHttp::Send(HttpRequest, std::function<void(const HttpResponse&)> done) {
    HttpRequestId id = next_++;
    pending_.push_back({id, std::move(done)});
    return id;
}

void OfflineHttp::Cancel(HttpRequestId id) {
    std::erase_if(pending_, [id](const Pending& p) { return p.id == id; });
}

void OfflineHttp::Poll() {
    // Callbacks may send again; those wait for the next poll.
    auto due = std::move(pending_);
    // A moved-from vector is only guaranteed to be valid, not empty, so it is cleared before a
    // callback can push into it.
    pending_.clear();
    for (auto& p : due) {
        HttpResponse response;
        response.failure = HttpFailure::Connect;
        response.error = "no network";
        if (p.done) p.done(response);
    }
}

}  // namespace bv
