/*
 * Hands the start-up, banner and interstitial component classes to the one registry that
 * eng::ComponentRegistry::Get() returns.
 */
#include "ads/network/NetworkAdComponents.h"

#include "ads/network/GoogleAdsInterstital.h"
#include "ads/network/bannerAds.h"
#include "ads/network/initializeGoogleAds.h"
#include "platform/runtime/ComponentRegistry.h"

void RegisterNetworkAdComponents() {
    auto& r = eng::ComponentRegistry::Get();
    r.Register<initializeGoogleAds>();
    r.Register<bannerAds>();
    r.Register<GoogleAdsInterstital>();
}
