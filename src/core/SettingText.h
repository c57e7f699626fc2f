#pragma once
#include <optional>
#include <string>

// A text of the maker's settings, "group.key" of assets/config/settings.json (or --settings). A missing one
// turns its feature off and is logged once; one of another type is an error line naming it.
std::optional<std::string> SettingText(const std::string& group, const std::string& key);
