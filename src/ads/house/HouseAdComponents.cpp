/*
 * Registers the house-ad components and makes the shared ad state visible in flag dumps. Each flag
 * holds a reader that goes through Shown to the engine's HouseAdStore at the time it is called,
 * and Names or Name reduces the ads to app names. The readers change nothing in the store.
 */
#include "ads/house/HouseAdComponents.h"

#include "ads/house/FullScreenAdManager.h"
#include "ads/house/TaviAdsClient.h"
#include "ads/house/TaviAdsConfirmScript.h"
#include "ads/house/TaviFullScreenAd.h"
#include "ads/house/TaviThumbAd.h"
#include "platform/runtime/ComponentRegistry.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Flags.h"

namespace {

nlohmann::json Names(const std::deque<AdInfoPtr>& ads) {
    nlohmann::json a = nlohmann::json::array();
    for (const auto& ad : ads) a.push_back(ad->appName);
    return a;
}

// Null stands for no ad, which keeps it apart from an ad whose app name is empty.
nlohmann::json Name(const AdInfoPtr& ad) {
    return ad ? nlohmann::json(ad->appName) : nlohmann::json();
}

// The engine is checked first because HouseAdStore::Get goes through Engine::Instance. Without
// one, show is not called and the value is null.
template <class F>
nlohmann::json Shown(F show) {
    return eng::Engine::Exists() ? show(HouseAdStore::Get()) : nlohmann::json();
}

}  // namespace

void RegisterHouseAdComponents() {
    auto& r = eng::ComponentRegistry::Get();
    r.Register<TaviAdsClient>();
    r.Register<TaviThumbAd>();
    r.Register<TaviAdsConfirmScript>();
    r.Register<TaviFullScreenAd>();
    r.Register<FullScreenAdManager>();
    // Dumps show the client's fields of the engine's house-ad store, each ad by its app name (none without an
    // engine). One reset puts every one of them back.
    using eng::Flags;
    Flags::Register(
        "TaviAdsClient.thumbAds", [] { return Shown([](HouseAdStore& s) { return Names(s.thumbAds); }); },
        &TaviAdsClient::ResetStatics);
    Flags::Register("TaviAdsClient.fullscreenAds",
                    [] { return Shown([](HouseAdStore& s) { return Names(s.fullscreenAds); }); });
    Flags::Register("TaviAdsClient.currentThumbAd",
                    [] { return Shown([](HouseAdStore& s) { return Name(s.currentThumbAd); }); });
    Flags::Register("TaviAdsClient.currentFullscreenAd",
                    [] { return Shown([](HouseAdStore& s) { return Name(s.currentFullscreenAd); }); });
    // The event holds listeners rather than ads, so their number is shown.
    Flags::Register("TaviAdsClient.TaviAdsRefresh",
                    [] { return Shown([](HouseAdStore& s) { return nlohmann::json(s.refresh.ListenerCount()); }); });
}
