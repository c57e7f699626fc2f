#include "ads/house/HouseAdComponents.h"

#include "ads/house/FullScreenAdManager.h"
#include "ads/house/TaviAdsClient.h"
#include "ads/house/TaviAdsConfirmScript.h"
#include "ads/house/TaviFullScreenAd.h"
#include "ads/house/TaviThumbAd.h"
#include "platform/runtime/ComponentRegistry.h"
#include "platform/runtime/Flags.h"

namespace {

nlohmann::json Names(const std::deque<AdInfoPtr>& ads) {
    nlohmann::json a = nlohmann::json::array();
    for (const auto& ad : ads) a.push_back(ad->appName);
    return a;
}

nlohmann::json Name(const AdInfoPtr& ad) {
    return ad ? nlohmann::json(ad->appName) : nlohmann::json();
}

}  // namespace

void RegisterHouseAdComponents() {
    auto& r = eng::ComponentRegistry::Get();
    r.Register<TaviAdsClient>();
    r.Register<TaviThumbAd>();
    r.Register<TaviAdsConfirmScript>();
    r.Register<TaviFullScreenAd>();
    r.Register<FullScreenAdManager>();
    // Dumps show the client's process-wide fields, each ad by its app name.
    // One reset puts every process-wide field of the client back.
    using eng::Flags;
    Flags::Register(
        "TaviAdsClient.thumbAds", [] { return Names(TaviAdsClient::thumbAds); }, &TaviAdsClient::ResetStatics);
    Flags::Register("TaviAdsClient.fullscreenAds", [] { return Names(TaviAdsClient::fullscreenAds); });
    Flags::Register("TaviAdsClient.currentThumbAd", [] { return Name(TaviAdsClient::currentThumbAd); });
    Flags::Register("TaviAdsClient.currentFullscreenAd", [] { return Name(TaviAdsClient::currentFullscreenAd); });
    Flags::Register("TaviAdsClient.TaviAdsRefresh", [] { return TaviAdsClient::TaviAdsRefresh.ListenerCount(); });
}
