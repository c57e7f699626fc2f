#include "ads/network/AdUnits.h"

#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"

namespace {

std::string Unit(const char* key) {
    const eng::Json& settings = eng::Engine::Instance().Settings();
    auto network = settings.find("adNetwork");
    if (network == settings.end() || !network->is_object()) return "";  // no network: said once already
    auto unit = network->find(key);
    if (unit == network->end()) {
        eng::Debug::LogOnce(std::string("settings: no \"adNetwork.") + key + "\": that ad is off");
        return "";
    }
    if (!unit->is_string() || unit->get<std::string>().empty()) {
        eng::Debug::LogOnce(std::string("settings: \"adNetwork.") + key + "\" is not an ad-unit identifier");
        return "";
    }
    return unit->get<std::string>();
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
