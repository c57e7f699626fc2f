#pragma once
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

// On an ad for one of the maker's apps: a press sends the player through the parental gate to its store
// page, app A's on an object tagged "Ad1", app B's on any other.
class AppAd : public eng::Component {
    SKY_COMPONENT(AppAd)

    static void Describe(eng::TypeBuilder<AppAd>& t);

    // Pressed: opens the gate in front of the app's store page; a game under it goes on.
    void OnMouseDown() override;
    // Every frame: dimmed, with the gate's padlock, while a wrong answer keeps the gate shut.
    void Update() override;

private:
    eng::ObjectHandle padlock_;
};
