#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "ads/house/AdInfo.h"
#include "platform/runtime/Event.h"

struct HouseAdUnpacking;

// What the house ads keep for the game's run, whichever client or view is on screen: the ads not yet handed
// out, the ones the two overlays show, the refresh event and the catalogue unpacking under way. The engine
// keeps the one store (Engine::Keep), beside the ad network, so a new run starts with none of the last one's.
class HouseAdStore {
public:
    // The running engine's store.
    static HouseAdStore& Get();

    std::deque<AdInfoPtr> thumbAds;       // not yet handed out, in catalogue order
    std::deque<AdInfoPtr> fullscreenAds;  // the same
    AdInfoPtr currentFullscreenAd;        // the ad the full-screen overlay shows
    std::function<void(bool)> currentAfterAdAction;
    AdInfoPtr currentThumbAd;  // the ad of the open confirm dialog
    eng::Event<> refresh;      // the views should fetch a new ad
    // The last problem found in Ads.json: the same damaged file is reported once, not at every look.
    std::string lastCatalogueProblem;
    // The one unpacking under way or waiting to be taken, whichever client started it.
    std::shared_ptr<HouseAdUnpacking> unpacking;
};
