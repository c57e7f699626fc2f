#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/render/Assets.h"

namespace eng {

// The largest picture a downloaded image may decode to; a bigger one is refused before it is decoded.
struct ImageLimits {
    int maxWidth = 2048;
    int maxHeight = 2048;
};

struct ImageSize {
    int width = 0, height = 0;
};

// The pixel size that a PNG or JPEG declares in its header, without decoding it; none for anything else.
std::optional<ImageSize> PeekImageSize(const std::string& bytes);

// Decodes PNG or JPEG bytes into a texture named name; null, with the reason in error, when the bytes are
// no such picture or declare a size beyond the limits.
std::shared_ptr<Texture> DecodeTexture(const std::string& bytes, const std::string& name, const ImageLimits& limits,
                                       std::string& error);

}  // namespace eng
