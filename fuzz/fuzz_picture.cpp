// Pictures from outside (a tile's download, a house ad's file): any bytes decode within the limits, to a surface
// of the size their header gives, or to a reason; never to anything else, never beyond the bounds of work.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/render/CodeTextures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (fuzz::QuietLog(), true);
    (void)quiet;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Small caps keep each run short; the work bounds are what is under test, not the size caps.
    eng::ImageLimits limits{512, 512, 256LL * 256, 1u << 20, 16, 1.0};
    std::string error;
    SDL_Surface* s = eng::DecodeOutsidePicture(bytes, limits, error);
    if (!s) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    auto header = eng::PeekImageSize(bytes);
    if (!header || s->w != header->width || s->h != header->height || s->w > 512 || s->h > 512 ||
        static_cast<long long>(s->w) * s->h > 256LL * 256 || s->format->format != SDL_PIXELFORMAT_RGBA32)
        __builtin_trap();
    SDL_FreeSurface(s);
    return 0;
}
