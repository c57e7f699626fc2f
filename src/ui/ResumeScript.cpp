/*
 * Reverses the pause button's two steps in the same order; taps come back on even when no
 * controller is found.
 */
#include "ui/ResumeScript.h"

#include "game/BalloonSpawner.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/TypeBuilder.h"
#include "ui/BalloonTaps.h"

void ResumeScript::OnMouseUp() {
    if (BalloonSpawner* controller = BalloonSpawner::Main())
        controller->ChangeGameState(GameStates::Playing);
    else
        eng::Debug::LogError("ResumeScript: no BalloonSpawner on the main camera");
    SetBalloonTapsEnabled(true);
}
