// The cross-promotion list (downloaded): any bytes are read as the tile reads them (depth and size capped), to a
// list or a reason, and the list written back for the log reads again as the same list.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "FuzzSupport.h"
#include "ads/house/AppAdTavi.h"

namespace {

bool Same(const std::vector<AppAdTavi>& a, const std::vector<AppAdTavi>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].url != b[i].url || a[i].imagelink != b[i].imagelink || a[i].Bundleid != b[i].Bundleid) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (fuzz::QuietLog(), true);
    (void)quiet;
    std::string why;
    auto parsed = AppAdTaviList::Parse(std::string_view(reinterpret_cast<const char*>(data), size), why);
    if (!parsed) {
        if (why.empty()) __builtin_trap();
        return 0;
    }
    const nlohmann::json& document = *parsed;
    (void)document.dump();  // the tile logs the document as it came, and a dump shows it
    auto list = AppAdTaviList::ReadAll(document, why);
    if (!list) {
        if (why.empty()) __builtin_trap();
        return 0;
    }
    if (list->size() > AppAdTaviList::MaxEntries) __builtin_trap();
    std::string described = AppAdTaviList::Describe(*list);
    std::string again;
    auto back = AppAdTaviList::ReadAll(nlohmann::json::parse(described), again);
    if (!back || !Same(*back, *list)) __builtin_trap();
    return 0;
}
