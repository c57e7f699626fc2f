/*
 * Start schedules ShowTaviFullScreenAd by its name, and that call passes the request on to
 * TaviAdsClient.
 */
#include "ads/house/FullScreenAdManager.h"

#include "ads/house/TaviAdsClient.h"
#include "platform/runtime/TypeBuilder.h"

void FullScreenAdManager::Describe(eng::TypeBuilder<FullScreenAdManager>& t) {
    t.Operation("ShowTaviFullScreenAd", &FullScreenAdManager::ShowTaviFullScreenAd);
}

void FullScreenAdManager::Start() {
    Invoke("ShowTaviFullScreenAd", 5);
}

void FullScreenAdManager::ShowTaviFullScreenAd() {
    // No callback is given, so the outcome is not reported here.
    TaviAdsClient::ShowFullScreenAd(nullptr);
}
