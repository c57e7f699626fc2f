#include "ads/house/TaviAdsConfirmScript.h"

#include "ads/house/TaviAdsClient.h"
#include "game/BalloonSpawner.h"
#include "gate/GateScreens.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/TypeBuilder.h"

void TaviAdsConfirmScript::Describe(eng::TypeBuilder<TaviAdsConfirmScript>& t) {
    t.Field("dialogText", &TaviAdsConfirmScript::dialogText)
        .Field("eventSystem", &TaviAdsConfirmScript::eventSystem)
        .State("prevTimeScale", static_cast<float TaviAdsConfirmScript::*>(&TaviAdsConfirmScript::prevTimeScale))
        .State("adInfo",
               [](const TaviAdsConfirmScript& v) {
                   return v.adInfo ? nlohmann::json(v.adInfo->appName) : nlohmann::json();
               })
        .Operation("DownloadApp", &TaviAdsConfirmScript::DownloadApp)
        .Operation("CloseDialog", &TaviAdsConfirmScript::CloseDialog);
}

void TaviAdsConfirmScript::Start() {
    Open(TaviAdsClient::currentThumbAd());
    if (!adInfo) {
        // Opened with no ad (not through ConfirmThumbAd): nothing to ask about.
        eng::Debug::LogError("TaviAdsConfirm opened without an ad: it closes");
        CloseDialog();
        return;
    }
    if (auto* text = dialogText.Get()) text->text = "Are you sure you want to download " + adInfo->appName;
    eng::EventSystem* own = eventSystem.Get();
    if (own && eng::EventSystem::GetCurrent() != own) eng::Engine::Instance().Destroy(&own->GetGameObject());
}

void TaviAdsConfirmScript::DownloadApp() {
    if (Closed()) return;
    // A child's tap must not leave the app: the link goes through the parental gate, which this dialog gives
    // the screen to. A gate shut by a wrong answer says so, and the dialog stays for its other button.
    if (GateScreens::ShutFor() > 0) {
        GateScreens::OpenGate(GateRequest::ToLink(std::nullopt, false));
        return;
    }
    std::optional<std::string> link = Link();
    CloseDialog();
    GateScreens::OpenGate(GateRequest::ToLink(link, true));
}

void TaviAdsConfirmScript::CloseDialog() {
    // Both buttons in one frame close once: the time scale saved at the start is set back only once.
    Close([] {
        TaviAdsClient::currentThumbAd().reset();
        BalloonSpawner::currentState = GameStates::Playing;
    });
}
