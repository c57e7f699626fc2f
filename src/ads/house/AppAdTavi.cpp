/*
 * Turns the text of a cross-promotion list into records, and records back into text for the log.
 * Parse bounds the text, ReadAll checks the document's shape and hands its elements to Read, and
 * Describe writes the records out under the same three keys. A wrong shape fails the whole list,
 * while a missing or non-text field only leaves that field empty.
 */
#include "ads/house/AppAdTavi.h"

#include "platform/runtime/Log.h"
#include "platform/services/BoundedJson.h"

namespace AppAdTaviList {

namespace {

std::string TextOf(const nlohmann::json& element, const char* key) {
    auto it = element.find(key);
    return it != element.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::optional<nlohmann::json> Parse(std::string_view text, std::string& error) {
    return eng::ParseBoundedJson(text, error, {MaxDepth, MaxBytes});
}

AppAdTavi Read(const nlohmann::json& element) {
    return {TextOf(element, "url"), TextOf(element, "imagelink"), TextOf(element, "Bundleid")};
}

std::optional<std::vector<AppAdTavi>> ReadAll(const nlohmann::json& document, std::string& error) {
    if (!document.is_array()) {
        error = "its top level is not a list";
        return std::nullopt;
    }
    // The whole array is checked before an entry is read, so a bad entry fails the list even
    // beyond MaxEntries.
    for (const auto& element : document)
        if (!element.is_object()) {
            error = "an entry is not an object";
            return std::nullopt;
        }
    std::vector<AppAdTavi> list;
    for (const auto& element : document) {
        if (list.size() == MaxEntries) {
            eng::Debug::LogOnce("cross-promotion list longer than " + std::to_string(MaxEntries) +
                                " entries: the rest are left out");
            break;
        }
        list.push_back(Read(element));
    }
    return list;
}

std::string Describe(const std::vector<AppAdTavi>& list) {
    nlohmann::json a = nlohmann::json::array();
    for (const auto& e : list) a.push_back({{"url", e.url}, {"imagelink", e.imagelink}, {"Bundleid", e.Bundleid}});
    return a.dump();
}

}  // namespace AppAdTaviList
