#pragma once
#include "platform/runtime/Component.h"

// The in-game pause button: pauses a running game and makes the balloons untappable.
class PauseButtonScript : public eng::Component {
    SKY_COMPONENT(PauseButtonScript)

    static void Describe(eng::TypeBuilder<PauseButtonScript>& t);

    // Pressed: pauses, only while the game is Playing.
    void OnMouseDown() override;
    // The window went away: a running game is paused as by a press, so that it comes back to the pause menu
    // rather than to balloons that escaped while the child was finding the screen again.
    void OnApplicationPause(bool paused) override;
    // By name, from the AnchorScript of the same object right after it placed the button: lifts the button
    // by 50 screen pixels plus half its scaled sprite height, keeping its screen x.
    void adjustPosition();
};
