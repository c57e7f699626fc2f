#pragma once
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

// On the bundles button: a press sends the player through the parental gate to the list of the maker's
// app bundles (the short link on an object tagged "Ad1", the listing page on any other).
class OpenBundles : public eng::Component {
    SKY_COMPONENT(OpenBundles)

    static void Describe(eng::TypeBuilder<OpenBundles>& t);

    // Pressed: opens the gate in front of the bundles link, pausing a game being played.
    void OnMouseDown() override;
    // Every frame: dimmed, with the gate's padlock, while a wrong answer keeps the gate shut.
    void Update() override;

private:
    eng::ObjectHandle padlock_;
};
