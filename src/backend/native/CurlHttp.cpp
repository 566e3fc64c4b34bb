/*
 * Runs HTTP requests through one libcurl multi handle without blocking the caller. Send checks a
 * request and either hands a new transfer to libcurl or files a refusal; Poll advances the
 * transfers, during which OnBody and OnHeader fill the responses, and then runs the callbacks.
 * transfers_ owns the running transfers, and an easy handle has to leave the multi handle before
 * its Transfer is destroyed. Transfers move on only inside Poll, so the owner has to keep calling
 * it.
 */
#include "backend/native/CurlHttp.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <mutex>
#include <vector>

#include "platform/Log.h"

namespace bv {

struct CurlHttp::Transfer {
    HttpRequestId id = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string requestBody;  // libcurl reads the body from here while the transfer runs
    std::function<void(const HttpResponse&)> done;
    HttpResponse response;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // This body runs before the members are destroyed, so requestBody and errorBuffer still exist
    // while libcurl closes the handle. The header list is freed after the handle that points to
    // it.
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }
};

namespace {

void GlobalInit() {
    // libcurl's global setup belongs to the process, not to a client, so a second CurlHttp does
    // not repeat it.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<CurlHttp::Transfer*>(user);
    const std::size_t n = size * count;
    // The limit is tested before appending, so the body never exceeds 8388608 bytes: with 8388000
    // held, a chunk of 1000 is refused whole. The flag lets Finish tell this case from other write
    // errors.
    if (t.response.body.size() + n > CurlHttp::kMaxBodyBytes) {
        t.tooLarge = true;
        return 0;  // libcurl ends the transfer with a write error
    }
    t.response.body.append(data, n);
    t.response.bytesReceived += n;
    return n;
}

std::string Trim(std::string s) {
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
    // base() of the reverse iterator points just past the last character to keep. For an all-blank
    // string the first erase has already emptied it, and this one removes nothing.
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
    return s;
}

// Stores one header line with its name in lower case, so "Content-Type: text/html" becomes
// "content-type" and "text/html". Only the first colon splits, so values may contain more. Lines
// without a colon, such as the blank one ending the headers, are skipped but still return n,
// because any other count makes libcurl abort the transfer.
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<CurlHttp::Transfer*>(user);
    const std::size_t n = size * count;
    std::string line(data, n);
    // A new status line (after a 100 Continue) starts the headers over.
    if (line.rfind("HTTP/", 0) == 0) {
        t.response.headers.clear();
        return n;
    }
    auto colon = line.find(':');
    if (colon == std::string::npos) return n;
    std::string name = line.substr(0, colon);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    t.response.headers.emplace_back(Trim(name), Trim(line.substr(colon + 1)));
    return n;
}

// An HTTP error status is not a failure here: a 404 arrives as CURLE_OK, giving None with status
// 404. Codes not listed, including the write error caused by OnBody, become Protocol.
HttpFailure FailureOf(CURLcode code) {
    switch (code) {
        case CURLE_OK:
            return HttpFailure::None;
        case CURLE_OPERATION_TIMEDOUT:
            return HttpFailure::Timeout;
        case CURLE_COULDNT_CONNECT:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return HttpFailure::Connect;
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL:
            return HttpFailure::BadRequest;
        default:
            return HttpFailure::Protocol;
    }
}

}  // namespace

CurlHttp::CurlHttp(Log& log) : log_(log) {
    GlobalInit();
    multi_ = curl_multi_init();
    if (!multi_) log_.Error("HTTP: the client could not be made; every request will fail");
}

CurlHttp::~CurlHttp() {
    // Handles are detached first, then freed with their transfers, and the multi handle goes last.
    // Requests still pending are dropped without running their callbacks.
    for (auto& [id, t] : transfers_) curl_multi_remove_handle(multi_, t->easy);
    transfers_.clear();
    if (multi_) curl_multi_cleanup(multi_);
}

HttpRequestId CurlHttp::Send(HttpRequest request, std::function<void(const HttpResponse&)> done) {
    const HttpRequestId id = next_++;
    // Files the refusal under the id already taken, so the caller gets a usable id and can still
    // cancel it before the next Poll.
    auto refuse = [&](std::string why) {
        HttpResponse r;
        r.failure = HttpFailure::BadRequest;
        r.error = std::move(why);
        refused_.emplace(id, std::make_pair(std::move(r), std::move(done)));
        return id;
    };
    if (!multi_) return refuse("no HTTP client");
    const std::string& m = request.method;
    if (m != "GET" && m != "POST" && m != "PUT" && m != "DELETE") return refuse("unsupported method " + m);
    if (request.url.find_first_of(" \t\r\n") != std::string::npos)
        return refuse("the address has white space");
    // A line break inside a name or value would start another header line in the request.
    for (const auto& [name, value] : request.headers)
        if ((name + value).find_first_of("\r\n") != std::string::npos)
            return refuse("a header has a line break");

    auto t = std::make_unique<Transfer>();
    t->id = id;
    t->done = std::move(done);
    t->requestBody = std::move(request.body);
    t->easy = curl_easy_init();
    if (!t->easy) return refuse("no transfer could be made");
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    if (curl_easy_setopt(e, CURLOPT_URL, request.url.c_str()) != CURLE_OK) return refuse("malformed address");
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // libcurl reads a timeout of 0 as no limit of its own, so the lower bound keeps at least 1 ms:
    // 0 becomes 1 ms and 2.5 becomes 2500 ms. Infinity and NaN fall back to 5 seconds.
    const double seconds =
        std::isfinite(request.timeoutSeconds) ? std::clamp(request.timeoutSeconds, 0.001, 3600.0) : 5.0;
    const long ms = static_cast<long>(std::lround(seconds * 1000.0));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, ms);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, ms);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    if (m == "GET") {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else {
        // POSTFIELDS below makes the request a POST, so PUT and DELETE only replace the verb. A
        // DELETE without a body skips the post fields, while an empty PUT or POST still sends a
        // zero-length body.
        if (m != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, m.c_str());
        if (m != "DELETE" || !t->requestBody.empty()) {
            // libcurl keeps this pointer instead of copying, so requestBody must not change until
            // the transfer ends. The explicit size lets the body contain zero bytes.
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->requestBody.data());
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->requestBody.size()));
        }
    }
    // libcurl would otherwise add "Expect: 100-continue" to larger bodies and wait for it.
    t->headers = curl_slist_append(t->headers, "Expect:");
    for (const auto& [name, value] : request.headers)
        t->headers = curl_slist_append(t->headers, (name + ": " + value).c_str());
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    if (curl_multi_add_handle(multi_, e) != CURLM_OK) return refuse("the transfer could not be started");
    // Moving the unique_ptr leaves the Transfer at the same address, so the raw pointers given to
    // libcurl stay valid.
    transfers_.emplace(id, std::move(t));
    return id;
}

void CurlHttp::Cancel(HttpRequestId id) {
    refused_.erase(id);
    auto it = transfers_.find(id);
    if (it == transfers_.end()) return;
    curl_multi_remove_handle(multi_, it->second->easy);
    transfers_.erase(it);
}

// Completes the response after libcurl is done with it. The status is read only on success;
// otherwise the error text prefers the detailed message in errorBuffer over the general one for
// the code.
void CurlHttp::Finish(Transfer& t, int curlCode) {
    const auto code = static_cast<CURLcode>(curlCode);
    t.response.failure = FailureOf(code);
    if (code == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        t.response.status = static_cast<int>(status);
    } else if (t.tooLarge) {
        t.response.failure = HttpFailure::Protocol;
        t.response.error = "the answer is larger than " + std::to_string(kMaxBodyBytes) + " bytes";
    } else {
        t.response.error = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code);
    }
}

void CurlHttp::Poll() {
    // Callbacks may send or cancel requests: deliver from lists taken out first.
    std::vector<std::pair<HttpResponse, std::function<void(const HttpResponse&)>>> due;
    for (auto& [id, entry] : refused_) due.push_back(std::move(entry));
    refused_.clear();
    if (multi_ && !transfers_.empty()) {
        int running = 0;
        curl_multi_perform(multi_, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* raw = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
            // The message is no longer valid once its handle is removed, so the result is copied
            // out first.
            const int code = msg->data.result;
            curl_multi_remove_handle(multi_, msg->easy_handle);
            auto it = transfers_.find(raw->id);
            if (it == transfers_.end()) continue;
            Finish(*it->second, code);
            due.emplace_back(std::move(it->second->response), std::move(it->second->done));
            transfers_.erase(it);
        }
    }
    for (auto& [response, done] : due)
        if (done) done(response);
}

void CurlHttp::WaitForActivity(double maxSeconds) {
    // The negated comparison also turns NaN away. Refusals alone do not wait, since the next Poll
    // can deliver them at once. A wait is capped at one second: 2.5 becomes 1000 ms.
    if (!multi_ || transfers_.empty() || !(maxSeconds > 0)) return;
    int numfds = 0;
    curl_multi_poll(multi_, nullptr, 0, static_cast<int>(std::min(maxSeconds, 1.0) * 1000.0), &numfds);
}

}  // namespace bv
