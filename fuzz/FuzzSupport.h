#pragma once
// What every fuzz target shares: a quiet log and a scratch folder of its own in memory-backed storage.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/runtime/Log.h"

namespace fuzz {

inline void QuietLog() {
    eng::Debug::SetEcho(false);
    eng::Debug::SetSink(nullptr);
}

// A folder for this process, on /dev/shm when there is one (no disk writes for every input).
inline const std::string& Scratch() {
    static const std::string dir = [] {
        std::filesystem::path base =
            std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        auto d = base / ("skypop-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d.string();
    }();
    return dir;
}

inline void ClearScratch() {
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(Scratch(), ec)) std::filesystem::remove_all(e.path(), ec);
}

}  // namespace fuzz
