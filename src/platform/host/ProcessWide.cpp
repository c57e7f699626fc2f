// What the engine's static members reach above runtime, for the whole process: the backend a finished piece
// of work on another thread wakes, and the asset folder of an engine made with none of its own.
#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "platform/host/PlatformHost.h"
#include "platform/services/Files.h"

#ifndef SKYPOP_ASSET_DIR
#define SKYPOP_ASSET_DIR "assets"
#endif
#ifndef SKYPOP_INSTALLED_ASSET_DIR
#define SKYPOP_INSTALLED_ASSET_DIR "../share/skypop"
#endif

namespace eng {

namespace {
std::mutex gWakeLock;
Backend* gWakeTarget = nullptr;
}  // namespace

void SetWakeTarget(Backend* backend) {
    std::lock_guard<std::mutex> lock(gWakeLock);
    gWakeTarget = backend;
}

void ForgetWakeTarget(Backend* backend) {
    std::lock_guard<std::mutex> lock(gWakeLock);
    if (gWakeTarget == backend) gWakeTarget = nullptr;
}

void WakeHost() {
    std::lock_guard<std::mutex> lock(gWakeLock);
    if (gWakeTarget) gWakeTarget->Wake();
}

// The assets beside an installed binary (bin/../share/skypop) win over those of the source tree that the
// build names, so that an installed game never depends on a checkout; SKYPOP_ASSETS overrides both.
std::string DefaultHostAssetDir() {
    if (const char* env = std::getenv("SKYPOP_ASSETS")) return env;
    if (char* base = SDL_GetBasePath()) {
        std::string installed = Files::Join(base, SKYPOP_INSTALLED_ASSET_DIR);
        SDL_free(base);
        std::error_code ec;
        if (std::filesystem::exists(Files::Join(installed, "scenes/build.json"), ec)) return installed;
    }
    return SKYPOP_ASSET_DIR;
}

}  // namespace eng
