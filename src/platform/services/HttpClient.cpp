#include "platform/services/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

#include "platform/runtime/Math.h"
#include "platform/runtime/Log.h"
#include "platform/services/CurlLibrary.h"
#include "platform/services/Files.h"

namespace eng {

namespace {

CURLM* Multi(void* p) { return static_cast<CURLM*>(p); }

constexpr size_t kMaxAuthorityFile = 4u << 20;

bool IsWebAddress(const std::string& url) {
    auto startsWith = [&](const char* prefix) {
        size_t n = std::char_traits<char>::length(prefix);
        if (url.size() <= n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    if (!startsWith("http://") && !startsWith("https://")) return false;
    // Control characters and blanks have no place in an address; curl would guess at them.
    return std::none_of(url.begin(), url.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

// The file joins the system's authorities rather than replacing them: the system bundle and the extra file go
// to curl together as one in-memory bundle. Verification itself stays on.
// Each file is read only when it is a regular file, and without blocking: a FIFO named in the settings would
// otherwise hold the main thread at the first HTTPS request.
void AddTrustedAuthorities(const CurlLibrary& curl, CURL* e, const std::string& caFile) {
    std::string bundle;
    for (const std::string& path : {std::string("/etc/ssl/certs/ca-certificates.crt"), caFile}) {
        std::string text, why;
        if (Files::ReadChecked(path, kMaxAuthorityFile, text, &why) != Files::ReadStatus::ok && path == caFile)
            Debug::LogOnce("http.caFile " + path + " is not used: " + why);
        bundle += text;
        bundle += "\n";
    }
    curl_blob blob{bundle.data(), bundle.size(), CURL_BLOB_COPY};
    curl.easy_setopt(e, CURLOPT_CAINFO_BLOB, &blob);
}

long Millis(float seconds) { return seconds > 0 ? ClampToInt<long>(static_cast<double>(seconds) * 1000.0) : 0; }

}  // namespace

struct HttpClient::Transfer {
    CURL* easy = nullptr;  // null while it waits for the web library to load
    std::string url;
    HttpOptions options;  // as they were when it was asked for
    std::weak_ptr<HttpRequest> request;  // the caller owns the request; a gone one cancels the transfer
    std::string body;
    size_t maxBytes = 0;
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};

    static size_t Write(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t n = size * count;
        if (t->request.expired()) return 0;  // nobody waits for it any more: stop the download now
        if (n > t->maxBytes - t->body.size()) {
            t->body.append(data, t->maxBytes - t->body.size());
            t->tooLarge = true;
            return 0;  // curl ends the transfer with a write error
        }
        t->body.append(data, n);
        return n;
    }
};

HttpClient::HttpClient(HttpOptions o) : options(o) {}

HttpClient::~HttpClient() {
    while (!transfers_.empty()) Remove(transfers_.size() - 1);
    if (multi_) curl_->multi_cleanup(Multi(multi_));
}

std::shared_ptr<HttpRequest> HttpClient::Get(const std::string& url) {
    auto request = std::make_shared<HttpRequest>();
    request->url = url;
    if (!IsWebAddress(url)) {
        request->error = "not an http or https address: " + url;
        request->done_ = true;
        return request;
    }
    auto t = std::make_unique<Transfer>();
    t->request = request;
    t->url = url;
    t->options = options;
    // While the web library loads in the background the request waits for it, and a poll starts it.
    if (CurlLibrary::Ready()) {
        if (!Start(*t)) return request;
    } else {
        CurlLibrary::Wanted();
    }
    transfers_.push_back(std::move(t));
    return request;
}

bool HttpClient::Start(Transfer& t) {
    auto request = t.request.lock();
    auto fail = [&](const char* error) {
        if (request) {
            request->error = error;
            request->done_ = true;
        }
        return false;
    };
    if (!curl_) curl_ = CurlLibrary::Get();
    if (curl_ && !multi_) multi_ = curl_->multi_init();
    if (!multi_) return fail("web requests are not available");
    const CurlLibrary& curl = *curl_;
    const HttpOptions& o = t.options;
    t.maxBytes = o.maxBytes;
    t.easy = curl.easy_init();
    if (!t.easy) return fail("web requests are not available");
    CURL* e = t.easy;
    curl.easy_setopt(e, CURLOPT_URL, t.url.c_str());
    curl.easy_setopt(e, CURLOPT_HTTPGET, 1L);
    curl.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl.easy_setopt(e, CURLOPT_MAXREDIRS, o.maxRedirects);
    curl.easy_setopt(e, CURLOPT_TIMEOUT_MS, Millis(o.timeoutSeconds));
    curl.easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, Millis(o.connectTimeoutSeconds));
    curl.easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxBytes));
    curl.easy_setopt(e, CURLOPT_USERAGENT, "skypop");
    if (!o.caFile.empty()) AddTrustedAuthorities(curl, e, o.caFile);
    curl.easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::Write);
    curl.easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl.easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText);
    curl.easy_setopt(e, CURLOPT_PRIVATE, &t);
    if (curl.multi_add_handle(Multi(multi_), e) != CURLM_OK) {
        curl.easy_cleanup(e);
        t.easy = nullptr;
        return fail("web request could not start");
    }
    return true;
}

void HttpClient::Poll() {
    if (transfers_.empty()) return;
    // Requests nobody holds any more are dropped before they cost another byte.
    for (size_t i = transfers_.size(); i-- > 0;)
        if (transfers_[i]->request.expired()) Remove(i);
    bool waiting = std::any_of(transfers_.begin(), transfers_.end(), [](const auto& t) { return !t->easy; });
    if (waiting && CurlLibrary::Ready()) {
        for (size_t i = 0; i < transfers_.size();) {
            if (transfers_[i]->easy || Start(*transfers_[i])) ++i;
            else transfers_.erase(transfers_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    if (!multi_ || transfers_.empty()) return;

    int running = 0;
    curl_->multi_perform(Multi(multi_), &running);
    int left = 0;
    while (CURLMsg* msg = curl_->multi_info_read(Multi(multi_), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = std::find_if(transfers_.begin(), transfers_.end(),
                               [&](const auto& t) { return t->easy == msg->easy_handle; });
        if (it == transfers_.end()) continue;
        int result = static_cast<int>(msg->data.result);
        size_t index = static_cast<size_t>(it - transfers_.begin());
        Finish(*transfers_[index], result);
        Remove(index);  // msg is not used after this: curl invalidates it with the handle
    }
}

void HttpClient::Finish(Transfer& t, int result) {
    auto request = t.request.lock();
    if (!request) return;
    long status = 0;
    curl_->easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    request->status = status;
    request->body = std::move(t.body);
    auto code = static_cast<CURLcode>(result);
    if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        request->error = "response larger than " + std::to_string(t.maxBytes) + " bytes";
    } else if (code != CURLE_OK) {
        request->error = t.errorText[0] ? std::string(t.errorText) : std::string(curl_->easy_strerror(code));
    } else if (status >= 400) {
        request->error = "HTTP status " + std::to_string(status);
    }
    request->done_ = true;
}

void HttpClient::Remove(size_t index) {
    if (CURL* e = transfers_[index]->easy) {
        curl_->multi_remove_handle(Multi(multi_), e);
        curl_->easy_cleanup(e);
    }
    transfers_.erase(transfers_.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace eng
