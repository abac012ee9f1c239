/*
 * Performs HTTP requests with libcurl, either blocking the caller or on a thread owned by an
 * AsyncHttpRequest. Both go through PerformHttp, where callbacks fill the HttpResult while curl
 * runs and poll the cancel flag. Failures come back in the result's error text, not as exceptions.
 */
#include "platform/analytics/HttpTransfer.h"

#include <mutex>
#include <thread>

#include <curl/curl.h>

namespace gecko {

namespace {

void GlobalInit() {
    // Transfers may start on several threads at once, and curl's global setup must run just once
    // before them.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t Collect(char* data, size_t size, size_t count, void* user) {
    auto* out = static_cast<std::string*>(user);
    // A reply larger than this is not one of ours.
    constexpr size_t kMaxReply = 1 << 20;
    // Returning fewer bytes than were delivered makes curl fail the transfer, so an oversized
    // reply ends as an error.
    if (out->size() + size * count > kMaxReply) return 0;
    out->append(data, size * count);
    return size * count;
}

// Only Retry-After is read, in its seconds form.
size_t Header(char* data, size_t size, size_t count, void* user) {
    // curl does not null-terminate header data, so the length goes along with it. Returning
    // anything but n would abort the transfer.
    const size_t n = size * count;
    ReadRetryAfter(data, n, static_cast<HttpResult*>(user)->retryAfterSeconds);
    return n;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* cancel = static_cast<const std::atomic<bool>*>(user);
    // Non-zero tells curl to abort; a null flag means the request cannot be cancelled.
    return cancel && cancel->load() ? 1 : 0;
}

bool IsWebAddress(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

}  // namespace

HttpResult PerformHttp(const HttpRequest& request, const std::atomic<bool>* cancel) {
    HttpResult result;
    if (!IsWebAddress(request.url)) {
        result.error = "not an http: or https: address: " + request.url;
        return result;
    }
    GlobalInit();
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = "cannot start a transfer";
        return result;
    }
    char errorText[CURL_ERROR_SIZE] = {};
    curl_slist* headers = nullptr;
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    // Keeps curl from using signals for timeouts, which do not mix with transfers on worker
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, request.timeoutMs);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, Header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &result);
    // curl calls the progress function only with this off; without it the cancel flag would go
    // unread.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(cancel));
    for (const std::string& h : request.headers) headers = curl_slist_append(headers, h.c_str());
    if (request.method == "POST" || request.method == "PUT") {
        headers = curl_slist_append(headers, "Content-Type: application/json");
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // Changes only the verb; the body is still sent through the POST options.
        if (request.method == "PUT") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "PUT");
        // curl keeps this pointer without copying, so the request must outlive the perform call.
        // The explicit size lets the body hold zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }
    if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    const CURLcode code = curl_easy_perform(curl);
    // CURLE_OK means a reply arrived, not that it was a success: a 404 gives transferred true,
    // status 404 and error "HTTP 404".
    if (code == CURLE_OK) {
        result.transferred = true;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
        if (!result.Ok()) result.error = "HTTP " + std::to_string(result.status);
    } else {
        result.error = errorText[0] ? errorText : curl_easy_strerror(code);
    }
    // The list must stay alive until the transfer ends, as curl does not copy it.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return result;
}

struct AsyncHttpRequest::Backend {
    std::atomic<bool> cancel{false};
    std::thread thread;
};

AsyncHttpRequest::AsyncHttpRequest(HttpRequest request) : m_backend(std::make_unique<Backend>()) {
    m_backend->thread = std::thread([this, request = std::move(request)] {
        m_result = PerformHttp(request, &m_backend->cancel);
        // The release store pairs with the acquire in Done(), so a caller that sees true also sees
        // the finished m_result.
        m_done.store(true, std::memory_order_release);
    });
}

// The thread writes into this object, so it must be joined before the members go; raising the flag
// first keeps that wait short.
AsyncHttpRequest::~AsyncHttpRequest() {
    m_backend->cancel = true;
    if (m_backend->thread.joinable()) m_backend->thread.join();
}

}  // namespace gecko
