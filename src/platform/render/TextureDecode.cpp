/*
 * Turns the bytes of a PNG or JPEG into a texture, refusing bad input before any pixels are
 * decoded. The size is first read from the header alone and held against the caller's limits; only
 * then does SDL_image decode, and its result must have that same size. A null texture comes with a
 * reason in error, which success leaves untouched.
 */
#include "platform/render/TextureDecode.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>

namespace eng {

namespace {

// Big-endian: bytes 01 40 give 320. The casts stop a signed char from spreading its sign bit; the
// caller must check that both bytes exist.
uint32_t Big16(const std::string& b, size_t at) {
    return (static_cast<uint32_t>(static_cast<unsigned char>(b[at])) << 8) | static_cast<unsigned char>(b[at + 1]);
}

uint32_t Big32(const std::string& b, size_t at) { return (Big16(b, at) << 16) | Big16(b, at + 2); }

bool IsPng(const std::string& b) { return b.size() >= 24 && b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0; }
bool IsJpeg(const std::string& b) {
    return b.size() >= 4 && static_cast<unsigned char>(b[0]) == 0xff && static_cast<unsigned char>(b[1]) == 0xd8;
}

std::optional<ImageSize> JpegSize(const std::string& b) {
    // Walk the marker segments up to the first start-of-frame, which carries the size.
    size_t at = 2;
    // Two marker bytes and two length bytes must be there to read.
    while (at + 4 <= b.size()) {
        if (static_cast<unsigned char>(b[at]) != 0xff) return std::nullopt;
        auto marker = static_cast<unsigned char>(b[at + 1]);
        if (marker == 0xff) {
            ++at;  // fill byte
            continue;
        }
        // These markers stand alone, with no length to skip by.
        if (marker == 0xd8 || (marker >= 0xd0 && marker <= 0xd7) || marker == 0x01) {
            at += 2;
            continue;
        }
        if (marker == 0xd9 || marker == 0xda) return std::nullopt;  // end or scan data before any frame
        uint32_t length = Big16(b, at + 2);
        if (length < 2) return std::nullopt;
        // The three codes left out lie in the same range but do not start a frame.
        bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            // Height sits at 5 and width at 7, two bytes each, hence 9.
            if (at + 9 > b.size()) return std::nullopt;
            return ImageSize{static_cast<int>(Big16(b, at + 7)), static_cast<int>(Big16(b, at + 5))};
        }
        // The length counts its own two bytes but not the marker: from 2, a length of 16 leads to
        // 20.
        at += 2 + length;
    }
    return std::nullopt;
}

}  // namespace

std::optional<ImageSize> PeekImageSize(const std::string& b) {
    if (IsPng(b)) {
        if (b.compare(12, 4, "IHDR") != 0) return std::nullopt;
        uint32_t w = Big32(b, 16), h = Big32(b, 20);
        // Larger values would not fit the int fields.
        if (w > 0x7fffffffu || h > 0x7fffffffu) return std::nullopt;
        return ImageSize{static_cast<int>(w), static_cast<int>(h)};
    }
    if (IsJpeg(b)) return JpegSize(b);
    return std::nullopt;
}

std::shared_ptr<Texture> DecodeTexture(const std::string& bytes, const std::string& name, const ImageLimits& limits,
                                       std::string& error) {
    auto size = PeekImageSize(bytes);
    if (!size) {
        error = "not a PNG or JPEG picture";
        return nullptr;
    }
    if (size->width <= 0 || size->height <= 0 || size->width > limits.maxWidth || size->height > limits.maxHeight) {
        error = "picture of " + std::to_string(size->width) + " x " + std::to_string(size->height) +
                " pixels is outside the allowed " + std::to_string(limits.maxWidth) + " x " +
                std::to_string(limits.maxHeight);
        return nullptr;
    }
    // SDL takes the length as an int.
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
        error = "picture too large";
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes SDL_image close the stream, even on failure.
    SDL_Surface* loaded = rw ? IMG_LoadTyped_RW(rw, 1, IsPng(bytes) ? "PNG" : "JPG") : nullptr;
    if (!loaded) {
        error = std::string("picture does not decode: ") + IMG_GetError();
        return nullptr;
    }
    // The header is what was checked; a decoder that disagrees with it is not trusted either.
    if (loaded->w != size->width || loaded->h != size->height) {
        SDL_FreeSurface(loaded);
        error = "picture decodes to another size than its header declares";
        return nullptr;
    }
    auto tex = std::make_shared<Texture>();
    tex->path = name;
    // Gives every texture one 32-bit pixel layout in a new surface, so the decoded one can go.
    tex->surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!tex->surface) {
        error = std::string("picture does not convert: ") + SDL_GetError();
        return nullptr;
    }
    tex->width = tex->surface->w;
    tex->height = tex->surface->h;
    return tex;
}

}  // namespace eng
