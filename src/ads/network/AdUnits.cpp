/*
 * Reads the ad network's unit identifiers from the "adNetwork" settings section. An empty string
 * tells the caller that the ad is off.
 */
#include "ads/network/AdUnits.h"

#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/services/Settings.h"

namespace {

// Looks the key up anew on each call. A missing key and an unusable value (not text, or empty) get
// different log lines, but both return "".
std::string Unit(const char* key) {
    const eng::Json& settings = eng::Engine::Instance().Settings();
    if (!eng::SettingsFile::ReadSection(settings, "adNetwork").value) return "";  // no network: said once already
    auto unit = eng::SettingsFile::ReadText(settings, "adNetwork", key);
    if (unit.found == eng::SettingsFile::Found::missing) {
        eng::Debug::LogOnce(std::string("settings: no \"adNetwork.") + key + "\": that ad is off");
        return "";
    }
    if (!unit.value || unit.value->empty()) {
        eng::Debug::LogOnce(std::string("settings: \"adNetwork.") + key + "\" is not an ad-unit identifier");
        return "";
    }
    return *unit.value;
}

}  // namespace

namespace AdUnits {
std::string Banner() {
    return Unit("bannerUnit");
}
std::string Interstitial() {
    return Unit("interstitialUnit");
}
}  // namespace AdUnits
