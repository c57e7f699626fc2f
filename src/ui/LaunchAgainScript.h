#pragma once
#include "platform/runtime/Component.h"

// The replay button of the game-over board: a fresh game of the same mode and difficulty.
class LaunchAgainScript : public eng::Component {
    SKY_COMPONENT(LaunchAgainScript)

    static void Describe(eng::TypeBuilder<LaunchAgainScript>&) {}

    // Released: time scale 1, then "Main" loads afresh; the shared flags stay as they are.
    void OnMouseUp() override;
};
