#include <emscripten/em_js.h>
#include <emscripten/fetch.h>

#include <cstring>

#include "platform/analytics/HttpTransfer.h"

// This Emscripten's close of a request on its way forgets the browser's request without
// stopping it: its answer would later be written into the freed request. Stopped here first.
// clang-format off
EM_JS(void, gecko_fetch_abort, (unsigned id), {
    var xhr = Fetch.xhrs[id - 1];
    if (!xhr) return;
    xhr.onload = xhr.onerror = xhr.ontimeout = xhr.onprogress = xhr.onreadystatechange = null;
    xhr.abort();
});
// clang-format on

namespace gecko {

namespace {

bool IsWebAddress(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

}  // namespace

struct AsyncHttpRequest::Backend {
    AsyncHttpRequest* owner = nullptr;
    emscripten_fetch_t* fetch = nullptr;
    bool closed = false;
    // The fetch API keeps pointers to these until the request ends.
    std::string method, body;
    std::vector<std::string> headerText;
    std::vector<const char*> headers;

    static void Finish(emscripten_fetch_t* f) {
        auto* self = static_cast<Backend*>(f->userData);
        // Closing a request that is not done calls its error callback, here included: the
        // request closed by its owner has nobody to tell, and the close below must not recurse.
        if (self->closed) return;
        self->closed = true;
        HttpResult& r = self->owner->m_result;
        r.status = f->status;
        r.transferred = f->status != 0;
        if (f->numBytes > 0) r.body.assign(f->data, static_cast<size_t>(f->numBytes));
        if (r.transferred) {
            std::string headers(emscripten_fetch_get_response_headers_length(f) + 1, '\0');
            emscripten_fetch_get_response_headers(f, headers.data(), headers.size());
            for (size_t start = 0; start < headers.size();) {
                size_t end = headers.find('\n', start);
                if (end == std::string::npos) end = headers.size();
                ReadRetryAfter(headers.data() + start, end - start, r.retryAfterSeconds);
                start = end + 1;
            }
        }
        if (!r.transferred)
            r.error = f->statusText[0] ? f->statusText : "the browser could not reach the server";
        else if (!r.Ok())
            r.error = "HTTP " + std::to_string(r.status);
        self->fetch = nullptr;
        emscripten_fetch_close(f);
        self->owner->m_done.store(true, std::memory_order_release);
    }
};

AsyncHttpRequest::AsyncHttpRequest(HttpRequest request) : m_backend(std::make_unique<Backend>()) {
    Backend& b = *m_backend;
    b.owner = this;
    if (!IsWebAddress(request.url)) {
        m_result.error = "not an http: or https: address: " + request.url;
        m_done = true;
        return;
    }
    b.method = request.method;
    b.body = std::move(request.body);
    for (const std::string& h : request.headers) {
        const size_t colon = h.find(':');
        if (colon == std::string::npos) continue;
        b.headerText.push_back(h.substr(0, colon));
        size_t v = colon + 1;
        while (v < h.size() && h[v] == ' ') ++v;
        b.headerText.push_back(h.substr(v));
    }
    if (b.method == "POST" || b.method == "PUT") {
        b.headerText.push_back("Content-Type");
        b.headerText.push_back("application/json");
    }
    for (const std::string& t : b.headerText) b.headers.push_back(t.c_str());
    b.headers.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, b.method.c_str(), sizeof(attr.requestMethod) - 1);
    // REPLACE: straight to the network. Without it the fetch first looks in its IndexedDB cache
    // and opens the request later, from a struct a closed request has already freed.
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
    attr.timeoutMSecs = static_cast<unsigned long>(request.timeoutMs);
    attr.requestHeaders = b.headers.data();
    if (!b.body.empty()) {
        attr.requestData = b.body.data();
        attr.requestDataSize = b.body.size();
    }
    attr.userData = &b;
    attr.onsuccess = &Backend::Finish;
    attr.onerror = &Backend::Finish;
    b.fetch = emscripten_fetch(&attr, request.url.c_str());
}

AsyncHttpRequest::~AsyncHttpRequest() {
    // Closing a request on its way aborts it; the error callback the close calls does nothing.
    if (!m_backend->fetch) return;
    m_backend->closed = true;
    gecko_fetch_abort(m_backend->fetch->id);
    emscripten_fetch_close(m_backend->fetch);
}

}  // namespace gecko
