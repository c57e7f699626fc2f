/*
 * Runs the BalloonController game with a state and target of its own, passing them to the shared
 * BalloonSpawning steps without the voice prompts or target animation of BalloonSpawner.
 */
#include "game/BalloonSpawnerEndless.h"

#include "game/BalloonSpawning.h"
#include "platform/runtime/TypeBuilder.h"

void BalloonSpawnerEndless::Describe(eng::TypeBuilder<BalloonSpawnerEndless>& t) {
    DescribeController(t);
}

void BalloonSpawnerEndless::Start() {
    StartGame();
}

void BalloonSpawnerEndless::ChangeGameState(GameStates state) {
    BalloonSpawning::ChangeState(currentState, state, *this, pause, currentOverlay);
}

void BalloonSpawnerEndless::ChangeBalloonToPop() {
    BalloonSpawning::PickTarget(balloon, balloonToPopGO.Get());
}
