#pragma once
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Routine.h"

// Interstitials and the screen-view event, for the whole run: it belongs in a scene that is loaded once.
class GoogleAdsInterstital : public eng::Component {
    SKY_COMPONENT(GoogleAdsInterstital)
    // -- state --
    // The interstitial requested last, by its ad unit (empty before the first request).
    std::string interstitial;
    float elapsed_time = 0;  // game time since the last scene load, until its screen view is logged
    bool sceneLogged = false;

    static void Describe(eng::TypeBuilder<GoogleAdsInterstital>& t);

    // When created: its object survives scene loads.
    void Awake() override;
    // When enabled: hears of every scene load from now on.
    void OnEnable() override;
    // After every scene load, in place or on top: restarts the screen-view count and, outside the title
    // scene and the parental gate, requests an interstitial and (re)starts the routine that shows it; on the
    // title scene a show still waiting is dropped.
    void OnSceneLoaded(const std::string& loadedScene);
    // Requests a new interstitial in place of the last one.
    void RequestInterstitial();
    // Shows the interstitial whenever it has loaded, checking every waitTime seconds of game time.
    eng::Routine ShowAdAfterTime(float waitTime);
    // Shows the interstitial if it has loaded, unless over the title scene or another full-screen thing.
    void ShowInterstitalAd();
    // Every frame: counts game time until the screen view of this scene load is logged, 10 s in.
    void Update() override;
};
