#pragma once
#include "platform/runtime/Component.h"

// The in-game pause button: pauses a running game and makes the balloons untappable.
class PauseButtonScript : public eng::Component {
    SKY_COMPONENT(PauseButtonScript)

    static void Describe(eng::TypeBuilder<PauseButtonScript>& t);

    // Pressed: pauses, only while the game is Playing.
    void OnMouseDown() override;
    // By name, from the AnchorScript of the same object right after it placed the button: lifts the button
    // by 50 screen pixels plus half its scaled sprite height, keeping its screen x.
    void adjustPosition();
};
