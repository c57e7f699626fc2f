#include "platform/render/CodeTextures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>

#include "platform/runtime/Engine.h"
#include "platform/services/Files.h"

namespace eng {

namespace {

uint32_t Big32(std::string_view b, size_t at) {
    return (static_cast<uint32_t>(static_cast<unsigned char>(b[at])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3]));
}

unsigned Big16(std::string_view b, size_t at) {
    return (static_cast<unsigned>(static_cast<unsigned char>(b[at])) << 8) |
           static_cast<unsigned>(static_cast<unsigned char>(b[at + 1]));
}

std::optional<ImageSize> PeekJpeg(std::string_view b) {
    size_t at = 2;
    while (at + 4 <= b.size()) {
        if (static_cast<unsigned char>(b[at]) != 0xFF) return std::nullopt;
        auto marker = static_cast<unsigned char>(b[at + 1]);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length follows
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // image data before any frame header
        unsigned length = Big16(b, at + 2);
        if (length < 2) return std::nullopt;
        bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (at + 9 > b.size()) return std::nullopt;
            return ImageSize{static_cast<int>(Big16(b, at + 7)), static_cast<int>(Big16(b, at + 5))};
        }
        at += 2 + length;
    }
    return std::nullopt;
}

}  // namespace

std::optional<ImageSize> PeekImageSize(std::string_view b) {
    static const char png[] = "\x89PNG\r\n\x1a\n";
    if (b.size() >= 24 && b.substr(0, 8) == std::string_view(png, 8) && b.substr(12, 4) == "IHDR") {
        uint32_t w = Big32(b, 16), h = Big32(b, 20);
        if (w > 0x7fffffff || h > 0x7fffffff) return std::nullopt;
        return ImageSize{static_cast<int>(w), static_cast<int>(h)};
    }
    if (b.size() >= 4 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xD8)
        return PeekJpeg(b);
    return std::nullopt;
}

std::shared_ptr<Texture> TextureFromBytes(std::string_view bytes, const std::string& name, std::string& error,
                                          const ImageLimits& limits) {
    auto size = PeekImageSize(bytes);
    if (!size) {
        error = name + " is not a PNG or JPEG image";
        return nullptr;
    }
    const int w = size->width, h = size->height;
    if (w <= 0 || h <= 0 || w > limits.maxWidth || h > limits.maxHeight ||
        static_cast<long long>(w) * h > limits.maxPixels || bytes.size() > static_cast<size_t>(INT32_MAX)) {
        error = name + " is " + std::to_string(w) + " x " + std::to_string(h) + " pixels, more than a picture may be";
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!loaded) {
        error = name + " does not decode: " + IMG_GetError();
        return nullptr;
    }
    // The header may lie about the size; what was decoded is what counts.
    if (loaded->w != w || loaded->h != h) {
        SDL_FreeSurface(loaded);
        error = name + " decodes to another size than its header gives";
        return nullptr;
    }
    auto tex = std::make_shared<Texture>();
    tex->path = name;
    tex->surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!tex->surface) {
        error = name + " cannot be converted: " + SDL_GetError();
        return nullptr;
    }
    tex->width = tex->surface->w;
    tex->height = tex->surface->h;
    return tex;
}

std::shared_ptr<Texture> TextureFromDataFile(const std::string& path, std::string& error, const ImageLimits& limits) {
    std::string full = path;
    if (path.empty() || path[0] != '/') full = Files::Join(Engine::Instance().DataDir(), path);
    auto bytes = Files::Read(full, limits.maxFileBytes);
    if (!bytes) {
        error = Files::Exists(full) ? path + " is too large to be a picture" : path + " is missing";
        return nullptr;
    }
    return TextureFromBytes(*bytes, path, error, limits);
}

SpritePtr MakeSprite(std::shared_ptr<Texture> texture, const Rect& rect, Vec2 pivot, float pixelsPerUnit,
                     std::string& error) {
    if (!texture || !texture->surface) {
        error = "no texture";
        return nullptr;
    }
    auto tw = static_cast<float>(texture->width), th = static_cast<float>(texture->height);
    if (!(rect.width > 0 && rect.height > 0 && rect.x >= 0 && rect.y >= 0 && rect.x + rect.width <= tw &&
          rect.y + rect.height <= th)) {
        error = "the rectangle " + std::to_string(static_cast<int>(rect.width)) + " x " +
                std::to_string(static_cast<int>(rect.height)) + " does not lie within " + texture->path + " (" +
                std::to_string(texture->width) + " x " + std::to_string(texture->height) + ")";
        return nullptr;
    }
    if (!(pixelsPerUnit > 0)) {
        error = "pixels per unit must be above 0";
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->name = texture->path;
    sprite->texture = std::move(texture);
    sprite->rect = rect;
    sprite->pivot = pivot;
    sprite->pixelsPerUnit = pixelsPerUnit;
    return sprite;
}

}  // namespace eng
