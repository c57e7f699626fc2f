#include "platform/runtime/Flags.h"

namespace eng {

std::map<std::string, std::function<nlohmann::json()>>& Flags::All() {
    static std::map<std::string, std::function<nlohmann::json()>> all;
    return all;
}

nlohmann::json Flags::Snapshot() {
    nlohmann::json j = nlohmann::json::object();
    for (auto& [name, get] : All()) j[name] = get();
    return j;
}

}  // namespace eng
