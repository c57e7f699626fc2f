#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace eng::SettingsFile {

// Reads a settings text (one object of sections). Anything else, or text that is not JSON, is an error line
// naming the file and the place, and no settings (none: what was there stays).
std::optional<nlohmann::json> Parse(std::string_view text, const std::string& path);
// The same from a file; one that cannot be read is an error line too.
std::optional<nlohmann::json> Load(const std::string& path);
// The shipped settings with a file's over them: an object in both is merged key by key, at every depth, so a
// file that names one key of a section leaves the section's other keys as shipped; any other value replaces
// the shipped one, and null removes it (that feature is then off).
nlohmann::json Over(nlohmann::json shipped, const nlohmann::json& file);

// What a look for one setting found: a top-level value ("voice"), a section ("houseAds") or a key of a section
// ("houseAds", "baseUrl"). Never throws, whatever the settings hold; logs nothing: the reader says what the
// finding means for its feature, in its own words (Or puts the house rule in them).
enum class Found {
    value,             // there, of its kind
    missing,           // the section or the key is not there
    sectionNotObject,  // the section holds something other than an object of values
    wrongKind,         // the value is not of the kind asked for
};
void SayOnce(std::string_view line);   // logged once in the run
void SayError(std::string_view line);  // an error line

template <class T>
struct Setting {
    std::optional<T> value;  // when found is Found::value
    Found found = Found::missing;
    const nlohmann::json* held = nullptr;  // what the settings hold there (the section, when not an object)

    // The house rule: a missing setting turns its feature off and is said once (`missing`); one of the wrong
    // kind, or in a section that is no object, is an error line (`wrong`) and no value.
    std::optional<T> Or(std::string_view missing, std::string_view wrong) const {
        if (found == Found::missing) SayOnce(missing);
        if (found == Found::sectionNotObject || found == Found::wrongKind) SayError(wrong);
        return value;
    }
};

// A top-level value of that name.
Setting<bool> ReadFlag(const nlohmann::json& settings, std::string_view name);
// A section: an object of values.
Setting<const nlohmann::json*> ReadSection(const nlohmann::json& settings, std::string_view section);
// A key of a section, of one kind: a text, true or false, any number, a whole number.
Setting<std::string> ReadText(const nlohmann::json& settings, std::string_view section, std::string_view key);
Setting<bool> ReadFlag(const nlohmann::json& settings, std::string_view section, std::string_view key);
Setting<double> ReadNumber(const nlohmann::json& settings, std::string_view section, std::string_view key);
Setting<long long> ReadInteger(const nlohmann::json& settings, std::string_view section, std::string_view key);

// The settings the engine's own devices take: "voice" (spoken prompts on) and "http.caFile" (extra certificate
// authorities to trust, none when empty), the lines of the rule said on the way.
struct DeviceSettings {
    bool voice = false;
    std::string caFile;
};
DeviceSettings ReadDeviceSettings(const nlohmann::json& settings);

// One value of a section, quietly: a missing section or key is no value; a value of the wrong kind is an error
// line naming "section.key" and no value.
std::optional<std::string> Text(const nlohmann::json& settings, std::string_view section, std::string_view key);
std::optional<long long> Integer(const nlohmann::json& settings, std::string_view section, std::string_view key);
std::optional<bool> Flag(const nlohmann::json& settings, std::string_view section, std::string_view key);

}  // namespace eng::SettingsFile
