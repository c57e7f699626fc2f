#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/Assets.h"

struct SDL_Surface;

namespace eng {

// Pictures from outside (downloads) are capped before they are decoded, by the size their header gives, and
// their decoding is bounded in work: a progressive JPEG's scans and the time it may take.
struct ImageLimits {
    int maxWidth = 4096;  // pixels
    int maxHeight = 4096;
    long long maxPixels = 2048LL * 2048;  // width times height
    size_t maxFileBytes = 16u << 20;
    int maxScans = 64;      // a progressive JPEG's usual script has about ten
    double maxSeconds = 2;  // of decoding, on the worker
};

struct ImageSize {
    int width = 0, height = 0;
};

// The pixel size a PNG or JPEG header gives, without decoding; none for any other or a damaged header.
std::optional<ImageSize> PeekImageSize(std::string_view bytes);

// Decodes a picture from outside, here and now (on the worker, or in a test): only as PNG or JPEG, chosen by
// its first bytes, never by its name or by a general loader's guess; the header's size is checked against the
// limits (and against expected, when it is given) before a pixel is decoded, and what is decoded must be that
// size. An RGBA surface the caller frees, or null with the reason in error.
SDL_Surface* DecodeOutsidePicture(std::string_view bytes, const ImageLimits& limits, std::string& error,
                                  ImageSize expected = {});

// A texture of its own (never shared, never cached) for a PNG or JPEG held in memory: its header is checked
// now, and null comes back with the reason in error when it is no such picture within the limits; its pixels
// are decoded on the worker and arrive in a later frame (PictureArrived). Until then nothing of it is drawn.
// The same bytes refused once are refused again at once, for the rest of the run.
std::shared_ptr<Texture> TextureFromBytes(std::string_view bytes, const std::string& name, std::string& error,
                                          const ImageLimits& limits = {});
inline std::shared_ptr<Texture> DecodeTexture(std::string_view bytes, const std::string& name,
                                              const ImageLimits& limits, std::string& error) {
    return TextureFromBytes(bytes, name, error, limits);
}

// The same from a file read afresh at every call (on the worker), so that a replaced file shows its new
// picture; it must be of the expected size. A relative path is taken under the engine's data folder, an
// absolute one as it is. A file whose picture was refused once is refused again at once, without reading it,
// for as long as it is that same file.
std::shared_ptr<Texture> TextureFromDataFile(const std::string& path, ImageSize expected, std::string& error,
                                             const ImageLimits& limits = {});

// Where a texture's pixels from outside stand, from the main thread. The first call after the worker is done
// takes its pixels (ready) or its refusal (refused, with the reason in error); nothing waits.
enum class PictureState { arriving, ready, refused };
PictureState PictureArrived(Texture& texture, std::string* error = nullptr);
// Whether the worker is still on it, from the main thread; unlike PictureArrived it takes nothing.
bool PictureStillArriving(const Texture& texture);

// A sprite over a rectangle of a texture (pixels, origin top-left), pivot 0..1 from the bottom-left; null with
// error set when the rectangle is empty or not wholly inside the texture.
SpritePtr MakeSprite(std::shared_ptr<Texture> texture, const Rect& rect, Vec2 pivot, float pixelsPerUnit,
                     std::string& error);

}  // namespace eng
