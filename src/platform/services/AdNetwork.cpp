/*
 * Logs once that ads are not shown, or records ad calls in order while keeping track of whether an
 * interstitial is loaded.
 */
#include "platform/services/AdNetwork.h"

#include "platform/runtime/Log.h"

namespace eng {

void NullAdNetwork::Note() {
    if (noted_) return;
    noted_ = true;
    Debug::Log("No ad network configured: ads are not shown");
}

void RecordingAdNetwork::Initialize() {
    calls.push_back("Initialize");
}

void RecordingAdNetwork::ShowBanner(const std::string& adUnitId) {
    calls.push_back("ShowBanner " + adUnitId);
    bannerVisible = true;
    bannerAdUnit = adUnitId;
}

void RecordingAdNetwork::HideBanner() {
    calls.push_back("HideBanner");
    bannerVisible = false;
}

void RecordingAdNetwork::LoadInterstitial(const std::string& adUnitId) {
    calls.push_back("LoadInterstitial " + adUnitId);
    // A failed load also drops an interstitial loaded earlier.
    loaded_ = !failLoads;
}

bool RecordingAdNetwork::IsInterstitialLoaded() const {
    // Queries are recorded too, so this const method needs calls to be mutable.
    calls.push_back("IsInterstitialLoaded");
    return loaded_;
}

void RecordingAdNetwork::ShowInterstitial() {
    calls.push_back("ShowInterstitial");
    // A show with nothing loaded is recorded but not counted.
    if (!loaded_) return;
    loaded_ = false;
    ++interstitialsShown;
}

}  // namespace eng
