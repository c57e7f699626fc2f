#include "platform/services/CappedGet.h"

#include <algorithm>

namespace eng {

std::shared_ptr<HttpRequest> GetCapped(HttpClient& http, const std::string& url, size_t maxBytes) {
    // The client's options apply to the requests started after a change, so a tighter cap for this one
    // request leaves every other request as it was.
    HttpOptions saved = http.options;
    http.options.maxBytes = std::min(saved.maxBytes, maxBytes);
    auto request = http.Get(url);
    http.options = saved;
    return request;
}

}  // namespace eng
