// The script reader: any text is a list of commands or an error naming a line, never an abort. Parsed
// preference commands are applied to an in-memory store, which must then serialise.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "app/ScriptRunner.h"
#include "platform/services/Preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (fuzz::QuietLog(), true);
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size), error;
    auto commands = ScriptRunner::Parse(text, error);
    if (!commands) {
        if (error.rfind("script line ", 0) != 0) __builtin_trap();  // every refusal names its line
        return 0;
    }
    eng::Preferences prefs("");
    for (auto& c : *commands) {
        if (c.name == "pref-set-int")
            prefs.SetInt(c.args[0], std::stoi(c.args[1]));
        else if (c.name == "pref-set-string")
            prefs.SetString(c.args[0], c.rest.substr(c.args[0].size()));
    }
    (void)prefs.ToJson().dump();
    return 0;
}
