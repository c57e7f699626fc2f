// The house-ad catalogue ("Ads.json", downloaded): any bytes are ads or a reason, never an abort, and every ad
// read is of the kind asked for with a bare picture name.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "ads/house/Catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (fuzz::QuietLog(), true);
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (AdType type : {AdType::Thumb, AdType::Fullscreen}) {
        std::string problem;
        auto ads = HouseCatalogue::Parse(text, type, problem);
        if (!ads) {
            if (problem.empty()) __builtin_trap();
            continue;
        }
        for (const auto& ad : *ads) {
            if (!ad || ad->adType != type) __builtin_trap();
            if (ad->imageFilename.find('/') != std::string::npos) __builtin_trap();
        }
    }
    return 0;
}
