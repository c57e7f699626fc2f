/*
 * Turns JSON text into checked settings and answers typed lookups in them. Load reads a file under
 * a size cap and hands its text to Parse, which lets through only an object; Over lays one such
 * object over another. The Read functions log nothing and return a Setting whose held pointer aims
 * into the document passed in, so that document must outlive the result and stay unchanged while
 * it is used. Text, Integer and Flag build on them, log a wrong kind and return a plain optional.
 */
#include "platform/services/Settings.h"

#include <climits>

#include "platform/runtime/Log.h"
#include "platform/services/BoundedJson.h"
#include "platform/services/Files.h"

namespace eng::SettingsFile {

namespace {

// 1 MiB, 1048576 bytes. Load applies it while reading, and Parse again, since a text may reach
// Parse without coming from a file.
constexpr size_t kMaxSettingsSize = 1u << 20;
constexpr int kMaxDepth = 32;  // sections of values: a few levels at most

// The key of a section as found, before its kind is looked at.
template <class T>
Setting<T> Locate(const nlohmann::json& settings, std::string_view section, std::string_view key) {
    // Starts as Found::missing and stays so even when the key is there: a non-null held is what
    // tells Typed that there is a value to judge.
    Setting<T> r;
    auto s = settings.is_object() ? settings.find(std::string(section)) : settings.end();
    if (!settings.is_object() || s == settings.end()) return r;
    if (!s->is_object()) {
        r.found = Found::sectionNotObject;
        // The section itself, so that Quietly can name the type found in its place.
        r.held = &*s;
        return r;
    }
    auto v = s->find(std::string(key));
    if (v != s->end()) r.held = &*v;
    return r;
}

// A located value of kind T, when `fits` takes it.
template <class T, class Fits>
Setting<T> Typed(Setting<T> r, Fits fits) {
    // The section case must leave before the kind is tested, because held is then the section:
    // with {"http": "x"}, a look for the text http.caFile would otherwise return "x".
    if (!r.held || r.found == Found::sectionNotObject) return r;
    if (!fits(*r.held)) {
        r.found = Found::wrongKind;
        return r;
    }
    r.found = Found::value;
    r.value = r.held->template get<T>();
    return r;
}

bool IsInteger(const nlohmann::json& v) {
    return v.is_number_integer() && !(v.is_number_unsigned() && v.get<unsigned long long>() > LLONG_MAX);
}

void WrongKind(std::string_view section, std::string_view key, const char* kind, const nlohmann::json& v) {
    Debug::LogError("settings: " + std::string(section) + "." + std::string(key) + " must be " + kind + ", not " +
                    v.type_name() + "; it is left unset");
}

// The quiet reading: nothing said for a missing value.
template <class T>
std::optional<T> Quietly(const Setting<T>& r, std::string_view section, std::string_view key, const char* kind) {
    if (r.found == Found::sectionNotObject)
        Debug::LogError("settings: \"" + std::string(section) + "\" must be an object of values, not " +
                        r.held->type_name());
    // held is set for both error kinds, so it can be dereferenced here and above.
    if (r.found == Found::wrongKind) WrongKind(section, key, kind, *r.held);
    return r.value;
}

}  // namespace

void SayOnce(std::string_view line) {
    Debug::LogOnce(std::string(line));
}

void SayError(std::string_view line) {
    Debug::LogError(std::string(line));
}

Setting<bool> ReadFlag(const nlohmann::json& settings, std::string_view name) {
    Setting<bool> r;
    // With no section involved, settings that are not an object count as missing, never as
    // sectionNotObject.
    auto v = settings.is_object() ? settings.find(std::string(name)) : settings.end();
    if (settings.is_object() && v != settings.end()) r.held = &*v;
    return Typed(r, [](const nlohmann::json& j) { return j.is_boolean(); });
}

Setting<const nlohmann::json*> ReadSection(const nlohmann::json& settings, std::string_view section) {
    Setting<const nlohmann::json*> r;
    auto s = settings.is_object() ? settings.find(std::string(section)) : settings.end();
    if (!settings.is_object() || s == settings.end()) return r;
    r.held = &*s;
    // A section of the wrong type is wrongKind here, while a look for a key inside it reports
    // sectionNotObject.
    r.found = s->is_object() ? Found::value : Found::wrongKind;
    if (s->is_object()) r.value = r.held;
    return r;
}

Setting<std::string> ReadText(const nlohmann::json& settings, std::string_view section, std::string_view key) {
    return Typed(Locate<std::string>(settings, section, key), [](const nlohmann::json& v) { return v.is_string(); });
}

Setting<bool> ReadFlag(const nlohmann::json& settings, std::string_view section, std::string_view key) {
    return Typed(Locate<bool>(settings, section, key), [](const nlohmann::json& v) { return v.is_boolean(); });
}

Setting<double> ReadNumber(const nlohmann::json& settings, std::string_view section, std::string_view key) {
    // Whole numbers pass too, so 5 reads as 5.0; integers beyond 2^53 may be rounded.
    return Typed(Locate<double>(settings, section, key), [](const nlohmann::json& v) { return v.is_number(); });
}

Setting<long long> ReadInteger(const nlohmann::json& settings, std::string_view section, std::string_view key) {
    return Typed(Locate<long long>(settings, section, key), IsInteger);
}

DeviceSettings ReadDeviceSettings(const nlohmann::json& settings) {
    DeviceSettings d;
    d.voice = ReadFlag(settings, "voice")
                  .Or("setting voice is not set: the game does not speak",
                      "setting voice is not true or false: the game does not speak")
                  .value_or(false);
    // Or is not used here because a missing caFile is normal and gets no line, unlike a missing
    // voice.
    auto ca = ReadText(settings, "http", "caFile");
    if (ca.found == Found::sectionNotObject) SayError("setting http is not an object: it is left out");
    if (ca.found == Found::wrongKind)
        SayError("setting http.caFile is not a text: no extra certificate authorities are trusted");
    d.caFile = ca.value.value_or("");
    return d;
}

std::optional<nlohmann::json> Parse(std::string_view text, const std::string& path) {
    std::string why;
    auto parsed = ParseBoundedJson(text, why, {kMaxDepth, kMaxSettingsSize});
    if (!parsed) {
        Debug::LogError("settings file " + path + " is " + why + "; these settings are not used");
        return std::nullopt;
    }
    nlohmann::json& j = *parsed;
    // An array or a bare number is valid JSON but stops here; an empty object passes.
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
    // {"http": {"a": 1, "b": 2}} under {"http": {"a": null}} gives {"http": {"b": 2}}. Arrays are
    // replaced whole, not joined.
    shipped.merge_patch(file);
    return shipped;
}

std::optional<std::string> Text(const nlohmann::json& settings, std::string_view section, std::string_view key) {
    return Quietly(ReadText(settings, section, key), section, key, "text");
}

std::optional<long long> Integer(const nlohmann::json& settings, std::string_view section, std::string_view key) {
    return Quietly(ReadInteger(settings, section, key), section, key, "a whole number");
}

std::optional<bool> Flag(const nlohmann::json& settings, std::string_view section, std::string_view key) {
    return Quietly(ReadFlag(settings, section, key), section, key, "true or false");
}

}  // namespace eng::SettingsFile
