#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/AppAdTavi.h"

// Reading the cross-promotion list: a JSON array of objects with "url", "imagelink" and "Bundleid".
namespace AppAdTaviList {

// The most entries taken from one list; the rest are left out (and logged).
inline constexpr size_t MaxEntries = 200;

// One entry; a key that is missing or holds no text gives an empty field.
AppAdTavi Read(const nlohmann::json& element);
// Every entry of the list in order; none, with the reason in error, when the document is not an array of
// objects.
std::optional<std::vector<AppAdTavi>> ReadAll(const nlohmann::json& document, std::string& error);
// One line for the log.
std::string Describe(const std::vector<AppAdTavi>& list);

}  // namespace AppAdTaviList
