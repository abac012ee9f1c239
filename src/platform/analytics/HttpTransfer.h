#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace gecko {

// The outcome of one HTTP request.
struct HttpResult {
    bool transferred = false;  // a reply came back (any status)
    long status = 0;           // HTTP status, 0 without a reply
    std::string body;
    std::string error;         // the transfer's error text, or "HTTP <status>"
    int retryAfterSeconds = -1;  // the reply's Retry-After in seconds, -1 without one
    bool Ok() const { return transferred && status >= 200 && status < 300; }
};

// One reply header line ("Retry-After: 5"): true, with `seconds` set, when it is a Retry-After in
// its seconds form. Both transports read it.
bool ReadRetryAfter(const char* line, size_t n, int& seconds);

struct HttpRequest {
    std::string method = "GET";  // "GET", "POST" or "PUT"
    std::string url;
    std::string body;            // POST and PUT, sent as application/json
    std::vector<std::string> headers;  // more header lines ("Authorization: Bearer ...")
    long connectTimeoutMs = 5000;
    long timeoutMs = 20000;
};

// Runs one request on the calling thread (a worker's, never the frame's; desktop only). A set cancel flag
// aborts it within a fraction of a second. Only http: and https: addresses are fetched.
HttpResult PerformHttp(const HttpRequest& request, const std::atomic<bool>* cancel = nullptr);

// One request in flight, started at construction; the main thread polls Done() once per frame.
// Destroying it cancels the request. Two backends: libcurl on a thread of its own (desktop) and
// the browser's fetch (its completion arrives on the page's one thread between frames).
class AsyncHttpRequest {
public:
    explicit AsyncHttpRequest(HttpRequest request);
    ~AsyncHttpRequest();
    AsyncHttpRequest(const AsyncHttpRequest&) = delete;
    AsyncHttpRequest& operator=(const AsyncHttpRequest&) = delete;

    bool Done() const { return m_done.load(std::memory_order_acquire); }
    // Valid once Done().
    const HttpResult& Result() const { return m_result; }

    struct Backend;  // the transport's own state

private:
    HttpResult m_result;
    std::atomic<bool> m_done{false};
    std::unique_ptr<Backend> m_backend;
};

}  // namespace gecko
