// The preferences file: any bytes load without an abort, and what was loaded survives a save and a second
// load unchanged, whatever the text values hold.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "platform/services/Preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (fuzz::QuietLog(), true);
    (void)quiet;
    fuzz::ClearScratch();
    const std::string path = fuzz::Scratch() + "/prefs.json";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    eng::Preferences first(path);
    first.Load();
    nlohmann::json loaded = first.ToJson();
    // A value set from outside with arbitrary bytes must survive as well.
    first.SetString("fuzz", std::string(reinterpret_cast<const char*>(data), size < 64 ? size : 64));
    loaded = first.ToJson();
    if (!first.Save()) return 0;  // a file kept as it was (unreadable, or its damage could not be set aside)
    eng::Preferences second(path);
    second.Load();
    if (second.ToJson() != loaded) __builtin_trap();
    return 0;
}
