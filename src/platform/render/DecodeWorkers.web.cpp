#include "platform/render/DecodeWorkers.h"

// A page without cross-origin isolation has no threads: the browser build decodes at once, on the main thread,
// and hands back a future that is already ready.
namespace eng {

std::future<SDL_Surface*> DecodeWorkers::Start(const std::string& file, DecodeFn decode) {
    std::promise<SDL_Surface*> done;
    done.set_value(decode(file.c_str()));
    return done.get_future();
}

}  // namespace eng
