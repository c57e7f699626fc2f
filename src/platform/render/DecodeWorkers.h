#pragma once
#include <future>
#include <string>

struct SDL_Surface;

namespace eng {

// Decodes pictures on threads kept for the program's life, with room made once for the requests queued or
// under way, so that asking for a decode in the middle of play (a board that shows) takes no allocation.
// A request beyond that room, or for a longer path, gets a thread of its own instead.
class DecodeWorkers {
public:
    using DecodeFn = SDL_Surface* (*)(const char* file);
    DecodeWorkers() = delete;
    // The future holds the decoded surface (null when it could not be decoded); the caller frees it.
    static std::future<SDL_Surface*> Start(const std::string& file, DecodeFn decode);
};

}  // namespace eng
