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

// One value of a section ("houseAds", "baseUrl"). A missing section or key is no value; a value of the wrong
// kind is an error line naming "section.key" and no value. Never throws, whatever the settings hold.
std::optional<std::string> Text(const nlohmann::json& settings, std::string_view section, std::string_view key);
std::optional<long long> Integer(const nlohmann::json& settings, std::string_view section, std::string_view key);
std::optional<bool> Flag(const nlohmann::json& settings, std::string_view section, std::string_view key);

}  // namespace eng::SettingsFile
