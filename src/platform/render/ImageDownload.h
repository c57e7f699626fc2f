#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "platform/render/CodeTextures.h"
#include "platform/services/HttpClient.h"

namespace eng {

// A picture fetched through the engine's HTTP client: the body is capped in bytes while it arrives and the
// picture in pixels before it is decoded.
struct ImageDownloadLimits {
    size_t maxBytes = 4u << 20;
    ImageLimits pixels{2048, 2048};
};

// Starts the GET of a picture; wait for Done() as for any request.
std::shared_ptr<HttpRequest> StartImageDownload(HttpClient& http, const std::string& url,
                                                const ImageDownloadLimits& limits = {});

// The finished download as a texture; null, with the reason in error, when the request failed or the body
// is no picture within the limits.
std::shared_ptr<Texture> TextureFromDownload(const HttpRequest& request, const ImageDownloadLimits& limits,
                                             std::string& error);

}  // namespace eng
