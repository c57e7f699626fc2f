#pragma once
#include <vector>

#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Assets.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/ComponentRef.h"

// The score during a game, in digit sprites, left-aligned.
class ScoreDisplayScript : public eng::Component {
    SKY_COMPONENT(ScoreDisplayScript)
    // -- editor fields (in registry order) --
    std::vector<eng::SpritePtr> sprites;                            // digit d is element d
    std::vector<eng::ComponentRef<eng::SpriteRenderer>> renderers;  // most significant place first

    static void Describe(eng::TypeBuilder<ScoreDisplayScript>& t);

    // Sent by the game controller after every change of score or lives.
    void SetScore(int score);
};
