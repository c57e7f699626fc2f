#pragma once
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "ads/house/AdInfo.h"

// Reading the house-ad catalogue ("Ads.json", downloaded): a JSON list of objects, one an ad.
namespace HouseCatalogue {

// A larger Ads.json is not read.
inline constexpr size_t MaxBytes = 4u << 20;

// The ads of one kind, in catalogue order; none, with the reason in problem, when the text is not a list of
// objects. Integer keys ("AdvertType", "ImageWidth", "ImageHeight") read from a JSON integer or a text
// holding a decimal integer that fits 32 bits, anything else as 0; the picture is the last part of "Image".
std::optional<std::deque<AdInfoPtr>> Parse(std::string_view text, AdType type, std::string& problem);

}  // namespace HouseCatalogue
