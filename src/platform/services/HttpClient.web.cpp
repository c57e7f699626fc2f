#include "platform/services/HttpClient.h"

#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/runtime/Math.h"

// The browser build's web requests go through the page's fetch; the engine polls them once a frame as it does
// curl's, with the same caps and the same error texts where the browser lets us tell them apart. What the browser
// keeps to itself: the trusted authorities (http.caFile does nothing here), the connection's own time limit and
// the count of redirects (it follows up to twenty).

// The transfers in flight, by id, on the page's side. A transfer ends in one of: done with a status and a body,
// or an error text (the body then holds what came before it). The caller's validators go out as conditional
// headers (fetch then hands a 304 over as it came); the answer's ETag and Last-Modified come back.
EM_JS(
    void, skypop_fetch_start,
    (int id, const char* url, int timeoutMs, double maxBytes, const char* etag, const char* lastModified), {
        var all = Module.skypopFetches || (Module.skypopFetches = {});
        var t = {
            done : false,
            status : 0,
            error : "",
            chunks : [],
            size : 0,
            abort : new AbortController(),
            etag : "",
            lastModified : ""
        };
        var headers = {};
        if (UTF8ToString(etag)) headers["If-None-Match"] = UTF8ToString(etag);
        if (UTF8ToString(lastModified)) headers["If-Modified-Since"] = UTF8ToString(lastModified);
        all[id] = t;
        var finish = function(error) {
            if (t.done) return;
            t.done = true;
            t.error = error;
            clearTimeout(t.timer);
        };
        t.timer = setTimeout(
            function() {
                finish("Operation timed out after " + timeoutMs + " milliseconds");
                t.abort.abort();
            },
            timeoutMs);
        fetch(
            UTF8ToString(url),
            {signal : t.abort.signal, redirect : "follow", cache : "no-store", credentials : "omit", headers : headers})
            .then(function(response) {
                t.status = response.status;
                t.etag = response.headers.get("ETag") || "";
                t.lastModified = response.headers.get("Last-Modified") || "";
                if (!response.body) return;
                var reader = response.body.getReader();
                var step = function(part) {
                    if (t.done) return reader.cancel();
                    if (part.done) return;
                    var room = maxBytes - t.size;
                    if (part.value.length > room) {
                        t.chunks.push(part.value.subarray(0, room));
                        t.size = maxBytes;
                        finish("response larger than " + maxBytes + " bytes");
                        return reader.cancel();
                    }
                    t.chunks.push(part.value);
                    t.size += part.value.length;
                    return reader.read().then(step);
                };
                return reader.read().then(step);
            })
            .then(
                function() { finish(t.status >= 400 ? "HTTP status " + t.status : ""); },
                function(e) { finish(String((e && e.message) || e || "fetch failed")); });
    });

EM_JS(int, skypop_fetch_done, (int id), {
    var t = Module.skypopFetches[id];
    return t && t.done ? 1 : 0;
});

// Hands the finished transfer's status, texts (error, ETag, Last-Modified) and body over, in memory the caller
// frees, and forgets it.
EM_JS(void, skypop_fetch_take, (int id, int* status, char** texts, char** body, int* bodySize), {
    var t = Module.skypopFetches[id];
    delete Module.skypopFetches[id];
    HEAP32[status >> 2] = t.status;
    [ t.error, t.etag, t.lastModified ].forEach(function(text, i) {
        var n = lengthBytesUTF8(text) + 1;
        var p = _malloc(n);
        stringToUTF8(text, p, n);
        HEAP32[(texts >> 2) + i] = p;
    });
    var b = _malloc(t.size + 1);
    var at = b;
    t.chunks.forEach(function(c) {
        HEAPU8.set(c, at);
        at += c.length;
    });
    HEAP32[body >> 2] = b;
    HEAP32[bodySize >> 2] = t.size;
});

EM_JS(void, skypop_fetch_cancel, (int id), {
    var t = Module.skypopFetches[id];
    if (!t) return;
    delete Module.skypopFetches[id];
    t.done = true;
    clearTimeout(t.timer);
    t.abort.abort();
});

namespace eng {

namespace {

bool IsFetchable(const std::string& url) {
    std::string head = url.substr(0, 8);
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
    bool scheme = (head.rfind("http://", 0) == 0 && url.size() > 7) || (head == "https://" && url.size() > 8);
    return scheme && std::none_of(url.begin(), url.end(), [](char c) {
               auto u = static_cast<unsigned char>(c);
               return u <= 0x20 || u == 0x7f;
           });
}

int gNextId = 1;

}  // namespace

struct HttpClient::Transfer {
    int id = 0;
    std::weak_ptr<HttpRequest> request;
};

HttpClient::HttpClient(HttpOptions o) : options(o) {}

HttpClient::~HttpClient() {
    while (!transfers_.empty()) Remove(transfers_.size() - 1);
}

std::shared_ptr<HttpRequest> HttpClient::Get(const std::string& url, const HttpValidators& validators) {
    auto request = std::make_shared<HttpRequest>();
    request->url = url;
    request->sent = validators;
    if (!IsFetchable(url)) {
        request->error = "not an http or https address: " + url;
        request->done_ = true;
        return request;
    }
    auto t = std::make_unique<Transfer>();
    t->id = gNextId++;
    t->request = request;
    long timeout = options.timeoutSeconds > 0 ? ClampToInt<long>(options.timeoutSeconds * 1000.0) : 0;
    skypop_fetch_start(t->id, url.c_str(), static_cast<int>(timeout > 0 ? timeout : 0x7fffffff),
                       static_cast<double>(options.maxBytes), validators.etag.c_str(), validators.lastModified.c_str());
    transfers_.push_back(std::move(t));
    return request;
}

bool HttpClient::Start(Transfer&) {
    return true;
}

void HttpClient::Poll() {
    for (size_t i = transfers_.size(); i-- > 0;) {
        Transfer& t = *transfers_[i];
        if (t.request.expired()) {
            Remove(i);
            continue;
        }
        if (skypop_fetch_done(t.id)) {
            Finish(t, 0);
            transfers_.erase(transfers_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void HttpClient::Finish(Transfer& t, int) {
    int status = 0, size = 0;
    char* texts[3] = {};
    char* body = nullptr;
    skypop_fetch_take(t.id, &status, texts, &body, &size);
    if (auto request = t.request.lock()) {
        request->status = status;
        request->error = texts[0];
        request->received = {texts[1], texts[2]};
        request->body.assign(body, static_cast<size_t>(size));
        request->done_ = true;
    }
    for (char* text : texts) std::free(text);
    std::free(body);
}

void HttpClient::Remove(size_t index) {
    skypop_fetch_cancel(transfers_[index]->id);
    transfers_.erase(transfers_.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace eng
