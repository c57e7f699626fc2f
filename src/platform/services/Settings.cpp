#include "platform/services/Settings.h"

#include <climits>

#include "platform/runtime/Log.h"
#include "platform/services/BoundedJson.h"
#include "platform/services/Files.h"

namespace eng::SettingsFile {

namespace {

constexpr size_t kMaxSettingsSize = 1u << 20;
constexpr int kMaxDepth = 32;  // sections of values: a few levels at most

// The value at section.key, or null when either is missing; a section that is not an object is an error.
const nlohmann::json* Find(const nlohmann::json& settings, std::string_view section, std::string_view key) {
    if (!settings.is_object()) return nullptr;
    auto s = settings.find(std::string(section));
    if (s == settings.end()) return nullptr;
    if (!s->is_object()) {
        Debug::LogError("settings: \"" + std::string(section) + "\" must be an object of values, not " +
                        s->type_name());
        return nullptr;
    }
    auto v = s->find(std::string(key));
    return v == s->end() ? nullptr : &*v;
}

void WrongKind(std::string_view section, std::string_view key, const char* kind, const nlohmann::json& v) {
    Debug::LogError("settings: " + std::string(section) + "." + std::string(key) + " must be " + kind + ", not " +
                    v.type_name() + "; it is left unset");
}

}  // namespace

std::optional<nlohmann::json> Parse(std::string_view text, const std::string& path) {
    std::string why;
    auto parsed = ParseBoundedJson(text, why, {kMaxDepth, kMaxSettingsSize});
    if (!parsed) {
        Debug::LogError("settings file " + path + " is " + why + "; these settings are not used");
        return std::nullopt;
    }
    nlohmann::json& j = *parsed;
    if (!j.is_object()) {
        Debug::LogError("settings file " + path + " must hold one object of sections, not " + j.type_name() +
                        "; these settings are not used");
        return std::nullopt;
    }
    return parsed;
}

std::optional<nlohmann::json> Load(const std::string& path) {
    std::string text, why;
    if (Files::ReadChecked(path, kMaxSettingsSize, text, &why) != Files::ReadStatus::ok) {
        Debug::LogError("cannot read settings file " + path + " (" + why + "); these settings are not used");
        return std::nullopt;
    }
    return Parse(text, path);
}

nlohmann::json Over(nlohmann::json shipped, const nlohmann::json& file) {
    shipped.merge_patch(file);
    return shipped;
}

std::optional<std::string> Text(const nlohmann::json& settings, std::string_view section, std::string_view key) {
    const nlohmann::json* v = Find(settings, section, key);
    if (!v) return std::nullopt;
    if (!v->is_string()) {
        WrongKind(section, key, "text", *v);
        return std::nullopt;
    }
    return v->get<std::string>();
}

std::optional<long long> Integer(const nlohmann::json& settings, std::string_view section, std::string_view key) {
    const nlohmann::json* v = Find(settings, section, key);
    if (!v) return std::nullopt;
    if (!v->is_number_integer() || (v->is_number_unsigned() && v->get<unsigned long long>() > LLONG_MAX)) {
        WrongKind(section, key, "a whole number", *v);
        return std::nullopt;
    }
    return v->get<long long>();
}

std::optional<bool> Flag(const nlohmann::json& settings, std::string_view section, std::string_view key) {
    const nlohmann::json* v = Find(settings, section, key);
    if (!v) return std::nullopt;
    if (!v->is_boolean()) {
        WrongKind(section, key, "true or false", *v);
        return std::nullopt;
    }
    return v->get<bool>();
}

}  // namespace eng::SettingsFile
