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
    float timeoutSeconds = 30;         // the whole exchange, name lookups and redirects included
    float connectTimeoutSeconds = 10;  // the name lookup and the connection, for each address asked
    long maxRedirects = 5;
    // A PEM file of extra certificate authorities to trust besides the system's ("http.caFile"); empty: none.
    std::string caFile;
};

// HTTP and HTTPS GET requests that proceed inside the engine: the engine polls the client once a frame, and
// nothing the client does waits for the network. Names are looked up on threads that nobody waits for
// (NameLookup) and handed to the web library as numeric addresses, because the library's own lookup, when a
// transfer ends while it still runs, holds the caller until the system's lookup gives up (seconds, when name
// servers keep silent). For the same reason redirects are followed here, each address looked up the same way.
// Only http and https addresses are fetched, redirects included; proxies from the environment are not used.
// A request whose last holder lets go of it is cancelled at the next poll.
class HttpClient {
public:
    explicit HttpClient(HttpOptions options = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a GET; the request is already done, with its error, when the address is not http or https. With
    // validators of a copy the caller holds, the server may answer 304 (HttpRequest::NotModified).
    std::shared_ptr<HttpRequest> Get(const std::string& url, const HttpValidators& validators = {});
    // Moves every transfer along and finishes those that ended; called by the engine in each frame.
    void Poll();
    // Transfers still running (cancelled ones are gone after the next poll).
    size_t Pending() const { return transfers_.size(); }

    HttpOptions options;  // applies to requests started after a change

private:
    struct Transfer;
    bool Start(Transfer& t);                           // false (the request done with its error) when it cannot start
    bool BeginHop(Transfer& t, std::string& error);    // looks up this hop's host, or connects to a numeric one
    bool Connect(Transfer& t, std::string& error);     // the name is known: hands the hop to the web library
    bool Fail(Transfer& t, const std::string& error);  // the request done with that error; always false
    void Finish(Transfer& t, int result);
    // True when the answer sends the transfer on and its next hop began; false, with refused set when the
    // redirect is not followed for a reason that fails the request.
    bool Redirect(Transfer& t, std::string& refused);
    void Release(Transfer& t);  // lets go of the web library's handle and of the lookup
    void Remove(size_t index);

    const CurlLibrary* curl_ = nullptr;  // set by the first transfer that starts
    void* multi_ = nullptr;              // CURLM*, kept out of this header
    std::vector<std::unique_ptr<Transfer>> transfers_;
};

}  // namespace eng
