#pragma once
#include <string>

namespace eng {

// What identifies one version of a resource: sent back with a request for it, they let the server answer
// "not modified" (304, no body) when the caller's copy is still current.
struct HttpValidators {
    std::string etag;          // the ETag as the server sent it, quotes (and a weak mark) included
    std::string lastModified;  // the Last-Modified date, verbatim
    bool Empty() const { return etag.empty() && lastModified.empty(); }
};

// One GET as its caller sees it. A routine waits for it with a named awaiter:
//     eng::WaitUntil finished{[r] { return r->Done(); }};
//     co_await finished;
class HttpRequest {
public:
    std::string url;
    std::string error;        // empty when the exchange went well; a connection error or "HTTP status N" (N >= 400)
    long status = 0;          // the HTTP status, 0 when no answer came
    std::string body;         // the bytes as they arrived
    HttpValidators sent;      // the caller's copy, given to Get: sent as If-None-Match / If-Modified-Since
    HttpValidators received;  // those of the answer (a 304 repeats them or sends none)

    bool Done() const { return done_; }
    // The server confirmed that the copy the caller named in sent is current: no body came.
    bool NotModified() const { return done_ && error.empty() && status == 304 && !sent.Empty(); }

private:
    friend class HttpClient;
    bool done_ = false;
};

}  // namespace eng
