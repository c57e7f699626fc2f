/*
 * Builds the ads of one kind from the catalogue's text. Parse checks the whole document first,
 * then makes an AdInfo for each entry of the wanted kind. ReadInt and ReadText turn unusable
 * values into 0 or empty text, so one odd field does not cost the list. No picture is opened here.
 */
#include "ads/house/Catalogue.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/services/BoundedJson.h"

namespace HouseCatalogue {

namespace {

using nlohmann::json;

// A list of flat objects: anything deeper is no catalogue.
constexpr int kMaxDepth = 16;

int32_t ReadInt(const json& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end()) return 0;
    long long v = 0;
    // Compared while still unsigned: 18446744073709551615 read as a signed number would become -1
    // and pass the range check below.
    if (it->is_number_unsigned()) {
        auto u = it->get<unsigned long long>();
        return u <= static_cast<unsigned long long>(std::numeric_limits<int32_t>::max()) ? static_cast<int32_t>(u) : 0;
    }
    if (it->is_number_integer()) {
        v = it->get<long long>();
    } else if (it->is_string()) {
        const std::string& s = it->get_ref<const std::string&>();
        size_t i = 0, end = s.size();
        while (i < end && (s[i] == ' ' || s[i] == '\t')) ++i;
        while (end > i && (s[end - 1] == ' ' || s[end - 1] == '\t')) --end;
        bool negative = false;
        if (i < end && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
        if (i == end) return 0;
        for (; i < end; ++i) {
            if (s[i] < '0' || s[i] > '9') return 0;
            v = v * 10 + (s[i] - '0');
            // Checked after each digit, so v never comes near overflowing. The bound lies above
            // the 32-bit range on purpose: the digits of "-2147483648" get through and meet the
            // exact check below with their sign.
            if (v > 1LL << 32) return 0;
        }
        if (negative) v = -v;
    } else {
        return 0;
    }
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return 0;
    return static_cast<int32_t>(v);
}

std::string ReadText(const json& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end()) return "";
    if (it->is_string()) return it->get<std::string>();
    // A number is kept as its JSON text: an AppName of 2048 gives "2048".
    if (it->is_number()) return it->dump();
    return "";
}

}  // namespace

std::optional<std::deque<AdInfoPtr>> Parse(std::string_view text, AdType type, std::string& problem) {
    std::string why;
    auto parsed = eng::ParseBoundedJson(text, why, {kMaxDepth, MaxBytes});
    if (!parsed) {
        problem = "it is " + why;
        return std::nullopt;
    }
    const json& root = *parsed;
    if (!root.is_array()) {
        problem = "its top level is not a list";
        return std::nullopt;
    }
    for (const auto& e : root)
        if (!e.is_object()) {
            problem = "an entry is not an object";
            return std::nullopt;
        }
    std::deque<AdInfoPtr> ads;
    for (const auto& e : root) {
        // A missing or unusable AdvertType reads as 0, which is neither kind, so the entry is
        // skipped.
        if (ReadInt(e, "AdvertType") != static_cast<int32_t>(type)) continue;
        auto ad = std::make_shared<AdInfo>();
        ad->appName = ReadText(e, "AppName");
        ad->adType = type;
        ad->adUrl = ReadText(e, "AppUrl");
        std::string image = ReadText(e, "Image");
        // "img/a/cat.png" gives "cat.png", and a text ending in a slash gives an empty name.
        size_t slash = image.rfind('/');
        ad->imageFilename = slash == std::string::npos ? image : image.substr(slash + 1);
        ad->width = ReadInt(e, "ImageWidth");
        ad->height = ReadInt(e, "ImageHeight");
        ads.push_back(std::move(ad));
    }
    return ads;
}

}  // namespace HouseCatalogue
