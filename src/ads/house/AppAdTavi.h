#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/AppAdTavi.h"

// Reading the cross-promotion list: a JSON array of objects with "url", "imagelink" and "Bundleid".
namespace AppAdTaviList {

// The most entries taken from one list; the rest are left out (and logged).
inline constexpr size_t MaxEntries = 200;
// A longer list is cut off while it arrives and taken as a failed request: 200 entries fit many times over.
inline constexpr size_t MaxBytes = 1u << 20;
// A list of flat objects nests two levels; a deeper document is no list.
inline constexpr int MaxDepth = 16;

// The list's text as a document, within those bounds; none, with the reason in error, when it is not JSON or
// lies beyond them.
std::optional<nlohmann::json> Parse(std::string_view text, std::string& error);

// One entry; a key that is missing or holds no text gives an empty field.
AppAdTavi Read(const nlohmann::json& element);
// Every entry of the list in order; none, with the reason in error, when the document is not an array of
// objects.
std::optional<std::vector<AppAdTavi>> ReadAll(const nlohmann::json& document, std::string& error);
// One line for the log.
std::string Describe(const std::vector<AppAdTavi>& list);

}  // namespace AppAdTaviList
