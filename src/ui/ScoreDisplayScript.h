#pragma once
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/ComponentRegistry.h"
#include "platform/render/SpriteRenderer.h"

// The score during a game, in digit sprites, left-aligned.
class ScoreDisplayScript : public eng::Component {
    SKY_COMPONENT(ScoreDisplayScript)
    std::vector<eng::SpritePtr> sprites;                            // digit d is element d
    std::vector<eng::ComponentRef<eng::SpriteRenderer>> renderers;  // most significant place first

    static void Describe(eng::TypeBuilder<ScoreDisplayScript>& t);

    // Sent by the game controller after every change of score or lives.
    void SetScore(int score);
};
