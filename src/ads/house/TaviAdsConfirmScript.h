#pragma once
#include "ads/house/HouseAdOverlay.h"
#include "platform/input/EventSystem.h"
#include "platform/render/UIText.h"
#include "platform/runtime/ComponentRef.h"

// The confirm dialog of a thumbnail ad (scene "TaviAdsConfirm", loaded on top): asks whether to download the
// app, freezes time while it is open, and opens the ad's link or just closes.
class TaviAdsConfirmScript : public HouseAdOverlay {
    SKY_COMPONENT(TaviAdsConfirmScript)
    // -- editor fields (in registry order) --
    eng::ComponentRef<eng::UIText> dialogText;
    eng::ComponentRef<eng::EventSystem> eventSystem;

    static void Describe(eng::TypeBuilder<TaviAdsConfirmScript>& t);

    // When the dialog starts: shows the question and stops time.
    void Start() override;
    // The download button: opens the ad's link, then closes.
    void DownloadApp();
    // The "no" button (and DownloadApp): time and the game state back, the dialog gone.
    void CloseDialog();
};
