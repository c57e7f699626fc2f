#include "platform/services/HttpClient.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>

#include "platform/runtime/Log.h"
#include "platform/runtime/Math.h"
#include "platform/services/CurlLibrary.h"
#include "platform/services/Files.h"
#include "platform/services/NameLookup.h"

namespace eng {

namespace {

CURLM* Multi(void* p) {
    return static_cast<CURLM*>(p);
}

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

using Clock = std::chrono::steady_clock;

// A deadline that many seconds from now; none for a bound of 0 or less.
Clock::time_point After(Clock::time_point now, float seconds) {
    if (seconds <= 0) return Clock::time_point::max();
    return now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// What is left before a deadline, in whole milliseconds of at least 1 (0, for curl no bound, when there is none).
long MillisLeft(Clock::time_point deadline, Clock::time_point now) {
    if (deadline == Clock::time_point::max()) return 0;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
    return std::max<long>(1, static_cast<long>(std::min<long long>(left, 1LL << 30)));
}

// A header value from a server (or stored from one) that may be sent back: printable and short. A line break
// in it would let the text add headers of its own.
bool SafeHeaderValue(const std::string& v) {
    return v.size() <= 512 &&
           std::none_of(v.begin(), v.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

bool IsNumericHost(const std::string& host) {
    unsigned char buf[sizeof(in6_addr)];
    return (!host.empty() && host.front() == '[') || inet_pton(AF_INET, host.c_str(), buf) == 1;
}

bool IsRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

struct HttpClient::Transfer {
    CURL* easy = nullptr;
    curl_slist* resolve = nullptr;  // the looked-up addresses, so that the web library looks up nothing itself
    curl_slist* headers = nullptr;
    std::shared_ptr<NameLookup> lookup;  // while the name of this hop is looked up
    bool started = false;                // false while it waits for the web library to load
    std::string url;                     // this hop's address
    std::string host, port;
    long redirects = 0;
    Clock::time_point deadline, connectDeadline;
    HttpOptions options;  // as they were when it was asked for
    HttpValidators validators;
    std::weak_ptr<HttpRequest> request;  // the caller owns the request; a gone one cancels the transfer
    std::string body;
    HttpValidators received;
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

    static size_t Header(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t n = size * count;
        std::string line(data, n);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        if (line.rfind("HTTP/", 0) == 0) {
            t->received = {};  // a new answer (after a 100 Continue, say) starts over
            return n;
        }
        size_t colon = line.find(':');
        if (colon == std::string::npos) return n;
        std::string name = line.substr(0, colon);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        size_t from = line.find_first_not_of(" \t", colon + 1);
        std::string value = from == std::string::npos ? "" : line.substr(from);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
        if (!SafeHeaderValue(value)) return n;
        if (name == "etag")
            t->received.etag = value;
        else if (name == "last-modified")
            t->received.lastModified = value;
        return n;
    }
};

HttpClient::HttpClient(HttpOptions o) : options(std::move(o)) {}

HttpClient::~HttpClient() {
    // Nothing here waits: lookups still running end on their own threads, their answers thrown away.
    while (!transfers_.empty()) Remove(transfers_.size() - 1);
    if (multi_) curl_->multi_cleanup(Multi(multi_));
}

std::shared_ptr<HttpRequest> HttpClient::Get(const std::string& url, const HttpValidators& validators) {
    auto request = std::make_shared<HttpRequest>();
    request->url = url;
    if (SafeHeaderValue(validators.etag)) request->sent.etag = validators.etag;
    if (SafeHeaderValue(validators.lastModified)) request->sent.lastModified = validators.lastModified;
    if (!IsWebAddress(url)) {
        request->error = "not an http or https address: " + url;
        request->done_ = true;
        return request;
    }
    auto t = std::make_unique<Transfer>();
    t->request = request;
    t->url = url;
    t->options = options;
    t->validators = request->sent;
    // While the web library loads in the background the request waits for it, and a poll starts it.
    if (CurlLibrary::Ready()) {
        if (!Start(*t)) return request;
    } else {
        CurlLibrary::Wanted();
    }
    transfers_.push_back(std::move(t));
    return request;
}

bool HttpClient::Fail(Transfer& t, const std::string& error) {
    if (auto request = t.request.lock()) {
        request->error = error;
        request->done_ = true;
    }
    return false;
}

bool HttpClient::Start(Transfer& t) {
    t.started = true;
    if (!curl_) curl_ = CurlLibrary::Get();
    if (curl_ && !multi_) multi_ = curl_->multi_init();
    if (!multi_) return Fail(t, "web requests are not available");
    t.maxBytes = t.options.maxBytes;
    t.deadline = After(Clock::now(), t.options.timeoutSeconds);
    std::string error;
    if (!BeginHop(t, error)) return Fail(t, error);
    return true;
}

bool HttpClient::BeginHop(Transfer& t, std::string& error) {
    const CurlLibrary& curl = *curl_;
    CURLU* u = curl.url();
    char* host = nullptr;
    char* port = nullptr;
    bool parsed = u && curl.url_set(u, CURLUPART_URL, t.url.c_str(), 0) == CURLUE_OK &&
                  curl.url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
                  curl.url_get(u, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK;
    t.host = host ? host : "";
    t.port = port ? port : "";
    curl.free(host);
    curl.free(port);
    if (u) curl.url_cleanup(u);
    if (!parsed || t.host.empty()) {
        error = "not a web address: " + t.url;
        return false;
    }
    auto now = Clock::now();
    t.connectDeadline = std::min(t.deadline, After(now, t.options.connectTimeoutSeconds));
    if (IsNumericHost(t.host)) return Connect(t, error);
    t.lookup = NameLookup::Start(t.host, t.port, error);
    return t.lookup != nullptr;
}

bool HttpClient::Connect(Transfer& t, std::string& error) {
    const CurlLibrary& curl = *curl_;
    const HttpOptions& o = t.options;
    if (t.lookup) {
        auto addresses = t.lookup->Addresses();
        if (addresses.empty()) {
            error = t.lookup->Error();
            return false;
        }
        t.lookup.reset();
        std::string entry = t.host + ":" + t.port + ":";
        for (size_t i = 0; i < addresses.size(); ++i) entry += (i ? "," : "") + addresses[i];
        t.resolve = curl.slist_append(nullptr, entry.c_str());
    }
    if (!t.validators.etag.empty())
        t.headers = curl.slist_append(t.headers, ("If-None-Match: " + t.validators.etag).c_str());
    if (!t.validators.lastModified.empty())
        t.headers = curl.slist_append(t.headers, ("If-Modified-Since: " + t.validators.lastModified).c_str());
    t.easy = curl.easy_init();
    if (!t.easy) {
        error = "web requests are not available";
        return false;
    }
    CURL* e = t.easy;
    auto now = Clock::now();
    curl.easy_setopt(e, CURLOPT_URL, t.url.c_str());
    curl.easy_setopt(e, CURLOPT_HTTPGET, 1L);
    curl.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl.easy_setopt(e, CURLOPT_PROXY, "");
    if (t.resolve) curl.easy_setopt(e, CURLOPT_RESOLVE, t.resolve);
    if (t.headers) curl.easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
    curl.easy_setopt(e, CURLOPT_TIMEOUT_MS, MillisLeft(t.deadline, now));
    curl.easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, MillisLeft(t.connectDeadline, now));
    curl.easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxBytes));
    curl.easy_setopt(e, CURLOPT_USERAGENT, "skypop");
    if (!o.caFile.empty()) AddTrustedAuthorities(curl, e, o.caFile);
    curl.easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::Write);
    curl.easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl.easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::Header);
    curl.easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl.easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText);
    curl.easy_setopt(e, CURLOPT_PRIVATE, &t);
    if (curl.multi_add_handle(Multi(multi_), e) != CURLM_OK) {
        error = "web request could not start";
        return false;
    }
    return true;
}

void HttpClient::Poll() {
    if (transfers_.empty()) return;
    // Requests nobody holds any more are dropped before they cost another byte.
    for (size_t i = transfers_.size(); i-- > 0;)
        if (transfers_[i]->request.expired()) Remove(i);
    bool waiting = std::any_of(transfers_.begin(), transfers_.end(), [](const auto& t) { return !t->started; });
    if (waiting && CurlLibrary::Ready()) {
        for (size_t i = transfers_.size(); i-- > 0;)
            if (!transfers_[i]->started && !Start(*transfers_[i])) Remove(i);
    }
    auto now = Clock::now();
    for (size_t i = transfers_.size(); i-- > 0;) {
        Transfer& t = *transfers_[i];
        if (!t.lookup) continue;
        std::string error;
        if (t.lookup->Done()) {
            if (!Connect(t, error)) {
                Fail(t, error);
                Remove(i);
            }
        } else if (now >= t.connectDeadline) {
            Fail(t, "name lookup of " + t.host + " timed out after " +
                        std::to_string(std::lround(t.options.connectTimeoutSeconds * 1000)) + " ms");
            Remove(i);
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
        // msg is not used after this: curl invalidates it with the handle
        int result = static_cast<int>(msg->data.result);
        size_t index = static_cast<size_t>(it - transfers_.begin());
        Transfer& t = *transfers_[index];
        std::string refused;
        if (result == CURLE_OK && Redirect(t, refused)) continue;
        if (!refused.empty())
            Fail(t, refused);
        else
            Finish(t, result);
        Remove(index);
    }
}

bool HttpClient::Redirect(Transfer& t, std::string& refused) {
    long status = 0;
    char* location = nullptr;
    curl_->easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    curl_->easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &location);
    if (!IsRedirect(status) || !location) return false;
    std::string next = location;
    if (t.redirects >= t.options.maxRedirects) {
        refused = "too many redirects (more than " + std::to_string(t.options.maxRedirects) + ")";
        return false;
    }
    if (!IsWebAddress(next)) {
        refused = "redirect to an unsupported protocol: " + next;
        return false;
    }
    Release(t);
    t.url = next;
    ++t.redirects;
    t.body.clear();
    t.received = {};
    t.tooLarge = false;
    t.errorText[0] = '\0';
    if (!BeginHop(t, refused)) return false;
    return true;
}

void HttpClient::Finish(Transfer& t, int result) {
    auto request = t.request.lock();
    if (!request) return;
    long status = 0;
    curl_->easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    request->status = status;
    request->body = std::move(t.body);
    request->received = t.received;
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

void HttpClient::Release(Transfer& t) {
    if (t.easy) {
        // Never waits: the library looked up no name for this handle, so it has no lookup of its own to join.
        curl_->multi_remove_handle(Multi(multi_), t.easy);
        curl_->easy_cleanup(t.easy);
        t.easy = nullptr;
    }
    if (t.resolve) curl_->slist_free_all(t.resolve);
    if (t.headers) curl_->slist_free_all(t.headers);
    t.resolve = t.headers = nullptr;
    t.lookup.reset();
}

void HttpClient::Remove(size_t index) {
    Release(*transfers_[index]);
    transfers_.erase(transfers_.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace eng
