#pragma once
#include <vector>

#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Assets.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/ComponentRef.h"

// The lives during a game: one heart a life, full while the life is left, empty once lost.
class LivesDisplayScript : public eng::Component {
    SKY_COMPONENT(LivesDisplayScript)
    // -- editor fields (in registry order) --
    std::vector<eng::ComponentRef<eng::SpriteRenderer>> renderers;  // element 0: the life lost last
    eng::SpritePtr lifeRemainingSprite;
    eng::SpritePtr lifeFinishedSprite;

    static void Describe(eng::TypeBuilder<LivesDisplayScript>& t);

    // Sent by the game controller after every change of score or lives.
    void SetLives(int lives);
};
