#include "core/SettingText.h"

#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"

std::optional<std::string> SettingText(const std::string& group, const std::string& key) {
    const std::string name = group + "." + key;
    const auto& settings = eng::Engine::Instance().Settings();
    const auto g = settings.find(group);
    if (g != settings.end() && !g->is_object()) {
        eng::Debug::LogError("setting " + group + " should be an object, not " + g->dump());
        return std::nullopt;
    }
    if (g == settings.end() || !g->contains(key)) {
        eng::Debug::LogOnce("setting " + name + " is not set: what it is for stays off");
        return std::nullopt;
    }
    const auto& value = (*g)[key];
    if (!value.is_string()) {
        eng::Debug::LogError("setting " + name + " should be a text, not " + value.dump());
        return std::nullopt;
    }
    return value.get<std::string>();
}
