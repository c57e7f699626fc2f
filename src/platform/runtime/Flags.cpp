/*
 * Dumps and resets registered flags from one shared map, created on first use so that static
 * initializers elsewhere can register safely.
 */
#include "platform/runtime/Flags.h"

namespace eng {

std::map<std::string, Flags::Entry>& Flags::Entries() {
    static std::map<std::string, Entry> entries;
    return entries;
}

nlohmann::json Flags::Snapshot() {
    nlohmann::json j = nlohmann::json::object();
    for (auto& [name, e] : Entries()) j[name] = e.dump();
    return j;
}

void Flags::ResetAll() {
    for (auto& [name, e] : Entries()) e.reset();
}

}  // namespace eng
