/*
 * Fills the board once at start: it reads score and maxScore from the balloon spawner and sends
 * each through DigitRow with the same digit sprites. Both setters are also registered as
 * operations.
 */
#include "ui/GameOverScript.h"

#include "game/BalloonSpawner.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/TypeBuilder.h"
#include "ui/DigitRow.h"

void GameOverScript::Describe(eng::TypeBuilder<GameOverScript>& t) {
    t.Field("numberSprites", &GameOverScript::numberSprites)
        .Field("currentScoreRenderers", &GameOverScript::currentScoreRenderers)
        .Field("highScoreRenderers", &GameOverScript::highScoreRenderers)
        .Operation("SetCurrentScore", &GameOverScript::SetCurrentScore)
        .Operation("SetHighestScore", &GameOverScript::SetHighestScore);
}

void GameOverScript::Start() {
    BalloonSpawner* controller = BalloonSpawner::Main();
    if (!controller) {
        eng::Debug::LogError("GameOverScript: no BalloonSpawner on the main camera, the board stays blank");
        return;
    }
    // Both values are copied here, so a later change of score reaches the board only through
    // another setter call.
    SetCurrentScore(controller->score);
    SetHighestScore(controller->maxScore);
}

void GameOverScript::SetCurrentScore(int currentScore) {
    // Right-aligned over four places, 57 shows as two blanks, 5 and 7.
    DigitRow::Draw(currentScore, numberSprites, currentScoreRenderers, true);
}

void GameOverScript::SetHighestScore(int highestScore) {
    DigitRow::Draw(highestScore, numberSprites, highScoreRenderers, true);
}
