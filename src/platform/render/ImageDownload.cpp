/*
 * Fetches a picture with a GET capped in bytes, then makes a texture of the finished body under
 * the pixel limits.
 */
#include "platform/render/ImageDownload.h"

#include "platform/services/CappedGet.h"

namespace eng {

std::shared_ptr<HttpRequest> StartImageDownload(HttpClient& http, const std::string& url,
                                                const ImageDownloadLimits& limits) {
    return GetCapped(http, url, limits.maxBytes);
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
    // A texture returned here has passed only the header check; its pixels arrive later and may
    // still be refused.
    return DecodeTexture(request.body, request.url, limits.pixels, error);
}

}  // namespace eng
