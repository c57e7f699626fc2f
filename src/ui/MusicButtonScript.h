#pragma once
#include <vector>

#include "platform/runtime/Assets.h"
#include "platform/runtime/Component.h"

// The in-game music toggle. Its own state starts from the scene each time; the stored choice only
// changes what IsMusicEnabled says after a press.
class MusicButtonScript : public eng::Component {
    SKY_COMPONENT(MusicButtonScript)
    // -- editor fields (in registry order) --
    std::vector<eng::SpritePtr> states;  // [0] shown while music is on, [1] while it is off
    int currentState = 0;                // 0 music on, 1 music off

    static void Describe(eng::TypeBuilder<MusicButtonScript>& t);

    // True unless the stored "MusicState" says music is off.
    static bool IsMusicEnabled();

    // Pressed: toggles, stores and saves the choice, shows its icon and sets the music volume; only while Playing.
    void OnMouseDown() override;
};
