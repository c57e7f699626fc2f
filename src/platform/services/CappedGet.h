#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "platform/services/HttpClient.h"

namespace eng {

// A GET whose body is capped at maxBytes (or the client's own cap, if lower) while it arrives: a longer answer
// is cut off and the request fails, so it never costs more memory than that. Every other request is left as
// it was.
std::shared_ptr<HttpRequest> GetCapped(HttpClient& http, const std::string& url, size_t maxBytes);

}  // namespace eng
