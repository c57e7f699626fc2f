#pragma once
#include <string>

#include "platform/runtime/Assets.h"
#include "platform/runtime/Component.h"

// Mode button: an endless game in the scene that its sceneName names.
class AlphabetsScript : public eng::Component {
    SKY_COMPONENT(AlphabetsScript)
    // -- editor fields (in registry order) --
    float interval = 1;  // seconds between spawns
    float speed = 1;     // seconds of one hop
    eng::AudioClipPtr buttonSound;
    std::string sceneName;

    static void Describe(eng::TypeBuilder<AlphabetsScript>& t);

    // Pressed: while nothing holds the screen, clicks and loads sceneName.
    void OnMouseDown() override;
};
