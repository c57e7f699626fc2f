/*
 * Looks a text up in the settings of the running engine, so an Engine must exist before the call,
 * and turns each failed outcome into its own log line.
 */
#include "core/SettingText.h"

#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/services/Settings.h"

std::optional<std::string> SettingText(const std::string& group, const std::string& key) {
    using eng::SettingsFile::Found;
    const std::string name = group + "." + key;
    auto text = eng::SettingsFile::ReadText(eng::Engine::Instance().Settings(), group, key);
    // Here the group itself has the wrong shape, so the message names the group alone.
    if (text.found == Found::sectionNotObject) {
        eng::Debug::LogError("setting " + group + " should be an object, not " + text.held->dump());
        return std::nullopt;
    }
    if (text.found == Found::wrongKind) {
        eng::Debug::LogError("setting " + name + " should be a text, not " + text.held->dump());
        return std::nullopt;
    }
    if (text.found == Found::missing) eng::Debug::LogOnce("setting " + name + " is not set: what it is for stays off");
    return text.value;
}
