#pragma once
#include <string>

// The ad-unit identifiers of the settings ("adNetwork": {"bannerUnit": ..., "interstitialUnit": ...}).
// Empty, logged once, when a unit is missing or not a text.
namespace AdUnits {
std::string Banner();
std::string Interstitial();
}  // namespace AdUnits
