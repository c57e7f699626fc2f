#pragma once
#include <vector>

#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Assets.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/ComponentRef.h"

// The game-over board: the score of the game just ended and the best score, right-aligned digits.
class GameOverScript : public eng::Component {
    SKY_COMPONENT(GameOverScript)
    // -- editor fields (in registry order) --
    std::vector<eng::SpritePtr> numberSprites;                                  // digit d is element d
    std::vector<eng::ComponentRef<eng::SpriteRenderer>> currentScoreRenderers;  // most significant first
    std::vector<eng::ComponentRef<eng::SpriteRenderer>> highScoreRenderers;

    static void Describe(eng::TypeBuilder<GameOverScript>& t);

    // The board appears: fills in both numbers from the game controller.
    void Start() override;
    // Draw one number each; the board calls them when it starts.
    void SetCurrentScore(int currentScore);
    void SetHighestScore(int highestScore);
};
