#pragma once
#include "ads/house/AdInfo.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

// A thumbnail house ad: shows the next thumbnail ad of the catalogue on its object's sprite renderer, UI
// image or both, takes a new one at every TaviAdsRefresh, and opens the confirm dialog when tapped while a
// game (or a menu) is Playing.
class TaviThumbAd : public eng::Component {
    SKY_COMPONENT(TaviThumbAd)
    // -- editor fields (in registry order) --
    // The small "Ad" mark beside the picture: shown only while the view holds an ad.
    eng::ObjectHandle adMark;
    // The frame drawn around the picture: shown only while the view holds an ad, so that an empty one leaves
    // no empty frame on screen.
    eng::ObjectHandle adFrame;
    // The box (world units, before the parents' scale) that the world-space picture is scaled to fit, its
    // proportions kept, and that the collider covers; 0 x 0 keeps the picture's own size and the collider's.
    eng::Vec2 fitSize{0, 0};

    // -- state --
private:
    AdInfoPtr adInfo;
    int subscription_ = 0;
    bool arriving_ = false;  // the ad's picture is still being decoded: not shown, not tappable

public:
    static void Describe(eng::TypeBuilder<TaviThumbAd>& t);

    // When it starts: listens to TaviAdsRefresh and shows the first ad.
    void Start() override;
    // Every frame: a picture that has arrived shows its mark; one refused leaves the view empty.
    void Update() override;
    // A press that began on the object's collider ends.
    void OnMouseUp() override;

    const AdInfoPtr& GetAd() const { return adInfo; }

private:
    void ShowAd();
    // The "Ad" mark and the frame, shown with a picture that is there.
    void ShowMarks(bool shown);
    void client_TaviAdsPopulated();
    void Released();
};
