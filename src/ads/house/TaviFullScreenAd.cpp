#include "ads/house/TaviFullScreenAd.h"

#include "ads/house/TaviAdsClient.h"
#include "gate/GateScreens.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/TypeBuilder.h"

void TaviFullScreenAd::Describe(eng::TypeBuilder<TaviFullScreenAd>& t) {
    t.Field("adImage", &TaviFullScreenAd::adImage)
        .State("prevTimeScale", static_cast<float TaviFullScreenAd::*>(&TaviFullScreenAd::prevTimeScale))
        .State(
            "adInfo",
            [](const TaviFullScreenAd& v) { return v.adInfo ? nlohmann::json(v.adInfo->appName) : nlohmann::json(); })
        .Operation("CloseAd", &TaviFullScreenAd::CloseAd)
        .Operation("AdClicked", &TaviFullScreenAd::AdClicked);
}

void TaviFullScreenAd::Start() {
    Open(TaviAdsClient::currentFullscreenAd());
    eng::SpritePtr picture = adInfo ? adInfo->GetUIAdImage() : nullptr;
    if (!picture) {
        // A frozen screen with nothing on it would only puzzle the child: the overlay goes at once, and the
        // caller learns that no ad was shown.
        if (!adInfo) eng::Debug::LogError("TaviFullScreenAd opened without an ad: it closes");
        GetGameObject().SetActive(false);  // not even drawn in the frame it closes
        Finish(false);
        return;
    }
    if (auto* image = adImage.Get()) {
        image->sprite = picture;
        image->preserveAspect = true;
    }
}

void TaviFullScreenAd::Update() {
    if (Closed() || !adInfo || adInfo->Picture() != eng::PictureState::refused) return;
    GetGameObject().SetActive(false);
    Finish(false);
}

void TaviFullScreenAd::CloseAd() {
    Finish(true);
}

void TaviFullScreenAd::AdClicked() {
    if (Closed()) return;
    // A tap to make the ad go away must not leave the app: the link goes through the parental gate. A gate
    // shut by a wrong answer says so, and the ad stays until its close button.
    if (GateScreens::ShutFor() > 0) {
        GateScreens::OpenGate(GateRequest::ToLink(std::nullopt, false));
        return;
    }
    std::optional<std::string> link = Link();
    CloseAd();
    GateScreens::OpenGate(GateRequest::ToLink(link, true));
}

void TaviFullScreenAd::Finish(bool shown) {
    // The close button and the picture in one frame: the caller hears of it once.
    Close([shown] {
        auto after = std::move(TaviAdsClient::currentAfterAdAction());
        TaviAdsClient::currentAfterAdAction() = nullptr;
        if (after) after(shown);
    });
}
