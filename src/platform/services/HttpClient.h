#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/HttpRequest.h"

namespace eng {

struct CurlLibrary;

struct HttpOptions {
    size_t maxBytes = 32u << 20;       // a longer body is cut off and the request fails
    float timeoutSeconds = 30;         // the whole exchange
    float connectTimeoutSeconds = 10;
    long maxRedirects = 5;
    // A PEM file of extra certificate authorities to trust besides the system's ("http.caFile"); empty: none.
    std::string caFile;
};

// HTTP and HTTPS GET requests that proceed inside the engine: the engine polls the client once a frame, so
// nothing blocks and no thread of ours runs (but the one that may load the web library: see CurlLibrary). Only
// http and https addresses are fetched, redirects included.
// A request whose last holder lets go of it is cancelled at the next poll.
class HttpClient {
public:
    explicit HttpClient(HttpOptions options = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a GET; the request is already done, with its error, when the address is not http or https.
    std::shared_ptr<HttpRequest> Get(const std::string& url);
    // Moves every transfer along and finishes those that ended; called by the engine in each frame.
    void Poll();
    // Transfers still running (cancelled ones are gone after the next poll).
    size_t Pending() const { return transfers_.size(); }

    HttpOptions options;  // applies to requests started after a change

private:
    struct Transfer;
    bool Start(Transfer& t);  // false (the request done with its error) when it cannot start
    void Finish(Transfer& t, int result);
    void Remove(size_t index);

    const CurlLibrary* curl_ = nullptr;  // set by the first transfer that starts
    void* multi_ = nullptr;              // CURLM*, kept out of this header
    std::vector<std::unique_ptr<Transfer>> transfers_;
};

}  // namespace eng
