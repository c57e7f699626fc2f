#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/render/Assets.h"

namespace eng {

// Pictures from outside (downloads) are capped before they are decoded, by the size their header gives.
struct ImageLimits {
    int maxWidth = 4096;                   // pixels
    int maxHeight = 4096;
    long long maxPixels = 2048LL * 2048;   // width times height
    size_t maxFileBytes = 16u << 20;
};

struct ImageSize {
    int width = 0, height = 0;
};

// The pixel size a PNG or JPEG header gives, without decoding; none for any other or a damaged header.
std::optional<ImageSize> PeekImageSize(std::string_view bytes);

// Decodes a PNG or JPEG held in memory into a texture of its own (never shared, never cached); null with
// error set when it is not such an image, is damaged or is larger than the limits.
std::shared_ptr<Texture> TextureFromBytes(std::string_view bytes, const std::string& name, std::string& error,
                                          const ImageLimits& limits = {});
inline std::shared_ptr<Texture> DecodeTexture(std::string_view bytes, const std::string& name,
                                              const ImageLimits& limits, std::string& error) {
    return TextureFromBytes(bytes, name, error, limits);
}

// The same from a file read afresh at every call, so that a replaced file shows its new picture. A relative
// path is taken under the engine's data folder, an absolute one as it is.
std::shared_ptr<Texture> TextureFromDataFile(const std::string& path, std::string& error,
                                             const ImageLimits& limits = {});

// A sprite over a rectangle of a texture (pixels, origin top-left), pivot 0..1 from the bottom-left; null with
// error set when the rectangle is empty or not wholly inside the texture.
SpritePtr MakeSprite(std::shared_ptr<Texture> texture, const Rect& rect, Vec2 pivot, float pixelsPerUnit,
                     std::string& error);

}  // namespace eng
