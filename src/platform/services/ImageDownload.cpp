#include "platform/services/ImageDownload.h"

#include <algorithm>

namespace eng {

std::shared_ptr<HttpRequest> StartImageDownload(HttpClient& http, const std::string& url,
                                                const ImageDownloadLimits& limits) {
    // The client's options apply to the requests started after a change, so a tighter cap for this one
    // request leaves every other request as it was.
    HttpOptions saved = http.options;
    http.options.maxBytes = std::min(saved.maxBytes, limits.maxBytes);
    auto request = http.Get(url);
    http.options = saved;
    return request;
}

std::shared_ptr<Texture> TextureFromDownload(const HttpRequest& request, const ImageDownloadLimits& limits,
                                             std::string& error) {
    if (!request.Done()) {
        error = "picture download has not finished";
        return nullptr;
    }
    if (!request.error.empty()) {
        error = request.error;
        return nullptr;
    }
    return DecodeTexture(request.body, request.url, limits.pixels, error);
}

}  // namespace eng
