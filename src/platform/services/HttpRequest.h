#pragma once
#include <string>

namespace eng {

// One GET as its caller sees it. A routine waits for it with a named awaiter:
//     eng::WaitUntil finished{[r] { return r->Done(); }};
//     co_await finished;
class HttpRequest {
public:
    std::string url;
    std::string error;  // empty when the exchange went well; a connection error or "HTTP status N" (N >= 400)
    long status = 0;    // the HTTP status, 0 when no answer came
    std::string body;   // the bytes as they arrived

    bool Done() const { return done_; }

private:
    friend class HttpClient;
    bool done_ = false;
};

}  // namespace eng
