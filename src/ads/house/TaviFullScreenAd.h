#pragma once
#include "ads/house/HouseAdOverlay.h"
#include "platform/render/UIImage.h"
#include "platform/runtime/ComponentRef.h"

// The full-screen house ad (scene "TaviFullScreenAd", loaded on top): freezes time and shows the ad's
// picture until the player closes it or takes the ad.
class TaviFullScreenAd : public HouseAdOverlay {
    SKY_COMPONENT(TaviFullScreenAd)
    // -- editor fields (in registry order) --
    eng::ComponentRef<eng::UIImage> adImage;

    static void Describe(eng::TypeBuilder<TaviFullScreenAd>& t);

    // When the overlay starts: stops time and shows the picture.
    void Start() override;
    // Every frame: a picture refused while it was decoded closes the overlay, as no ad.
    void Update() override;
    // The close button (and AdClicked): time back, the overlay gone, the caller told.
    void CloseAd();
    // The picture: opens the ad's link, then closes.
    void AdClicked();

private:
    void Finish(bool shown);
};
