#include "ads/network/GoogleAdsInterstital.h"

#include "ads/network/AdUnits.h"
#include "core/Overlays.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/TypeBuilder.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/Analytics.h"

void GoogleAdsInterstital::Describe(eng::TypeBuilder<GoogleAdsInterstital>& t) {
    t.State("interstitial", &GoogleAdsInterstital::interstitial)
        .State("elapsed_time", &GoogleAdsInterstital::elapsed_time)
        .State("sceneLogged", &GoogleAdsInterstital::sceneLogged);
}

void GoogleAdsInterstital::Awake() {
    GetGameObject().keepOnLoad = true;
}

void GoogleAdsInterstital::OnEnable() {
    // Held through the object's handle: once the object is gone the notification reaches nothing.
    eng::ObjectHandle self(&GetGameObject());
    eng::Engine::Instance().OnSceneLoaded([self, me = this](const std::string& loadedScene) {
        eng::GameObject* o = self.Get();
        if (!o) return;
        for (auto& c : o->Components())
            if (c.get() == me) me->OnSceneLoaded(loadedScene);
    });
}

void GoogleAdsInterstital::OnSceneLoaded(const std::string& loadedScene) {
    sceneLogged = false;
    elapsed_time = 0;
    if (eng::Engine::Instance().ActiveSceneName() == "Home") {
        // No interstitial over the title screen: one still waiting from the screen before is dropped.
        StopAllCoroutines();
        return;
    }
    if (loadedScene == "ParentalLock") return;
    RequestInterstitial();
    // One routine at a time: each qualifying load would otherwise add one more that never ends.
    StopAllCoroutines();
    StartCoroutine(ShowAdAfterTime(1.0f));
}

void GoogleAdsInterstital::RequestInterstitial() {
    std::string unit = AdUnits::Interstitial();
    if (unit.empty()) return;
    interstitial = unit;
    eng::Engine::Instance().GetAdNetwork().LoadInterstitial(unit);
}

eng::Routine GoogleAdsInterstital::ShowAdAfterTime(float waitTime) {
    for (;;) {
        co_await eng::WaitForSeconds{waitTime};
        ShowInterstitalAd();
    }
}

void GoogleAdsInterstital::ShowInterstitalAd() {
    auto& e = eng::Engine::Instance();
    // Never over the title screen, and never together with another full-screen thing: the routine asks
    // again a second later, so the interstitial waits until the screen is free.
    if (e.ActiveSceneName() == "Home" || Overlays::Up()) return;
    auto& network = e.GetAdNetwork();
    if (network.IsInterstitialLoaded()) network.ShowInterstitial();
}

void GoogleAdsInterstital::Update() {
    if (sceneLogged) return;
    auto& e = eng::Engine::Instance();
    elapsed_time += e.DeltaTime();
    if (elapsed_time > 10.0f) {
        sceneLogged = true;
        elapsed_time = 0;
        eng::Debug::Log("LOGGING SCREEN EVENT-------");
        e.GetAnalytics().LogScreenView(e.ActiveSceneName());
    }
}
