#pragma once
#include <functional>
#include <optional>
#include <string>

#include "ads/house/AdInfo.h"
#include "platform/runtime/Component.h"

// A house-ad overlay loaded on top of the game (the confirm dialog, the full-screen ad): game time stands still
// while it is open, and it closes once, however many presses close it in one frame, setting the time scale back
// as it found it and handing the screen back to whatever overlay waits.
class HouseAdOverlay : public eng::Component {
public:
    // -- state --
    AdInfoPtr adInfo;  // the ad the overlay is about
    float prevTimeScale = 1;

protected:
    // Takes the ad and stops time.
    void Open(AdInfoPtr ad);
    // The ad's link, for a press that takes the ad; none without an ad.
    std::optional<std::string> Link() const;
    bool Closed() const { return closed_; }
    // Once: time back and the overlay's object gone, then handBack tells the game, then the next overlay may come.
    void Close(const std::function<void()>& handBack);

private:
    bool closed_ = false;
};
