#pragma once
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

// On the cross-promotion tile: a press sends the player through the parental gate to the promoted app.
class AdClicked : public eng::Component {
    SKY_COMPONENT(AdClicked)

    static void Describe(eng::TypeBuilder<AdClicked>& t);

    // Pressed: opens the gate once the tile shows a picked app, pausing a game being played.
    void OnMouseDown() override;
    // Every frame: dimmed, with the gate's padlock, while a wrong answer keeps the gate shut.
    void Update() override;

private:
    eng::ObjectHandle padlock_;
};
