#pragma once
#include "platform/runtime/Component.h"

// The home button of the pause overlay and the game-over board: back to the mode selection.
class HomeScript : public eng::Component {
    SKY_COMPONENT(HomeScript)

    static void Describe(eng::TypeBuilder<HomeScript>&) {}

    // Pressed: loads "Level"; the time scale is left to the selection scene, which sets it back to 1.
    void OnMouseDown() override;
};
