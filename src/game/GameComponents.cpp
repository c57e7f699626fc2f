/*
 * Registers the gameplay component types and binds text names to their static flags. The flags are
 * passed by address, so the registered names refer to the variables the game itself uses.
 */
#include "game/GameComponents.h"

#include "game/BalloonScript.h"
#include "game/BalloonSpawner.h"
#include "game/BalloonSpawnerEndless.h"
#include "game/GameManager.h"
#include "game/cameraShake.h"
#include "platform/runtime/ComponentRegistry.h"
#include "platform/runtime/Flags.h"

void RegisterGameComponents() {
    auto& r = eng::ComponentRegistry::Get();
    r.Register<BalloonSpawner>();
    r.Register<BalloonScript>();
    r.Register<GameManager>();
    r.Register<cameraShake>();
    eng::Flags::Register("BalloonSpawner.currentState", &BalloonSpawner::currentState);
    eng::Flags::Register("BalloonSpawner.isChallangeMode", &BalloonSpawner::isChallangeMode);
    // A separate variable from BalloonSpawner::isChallangeMode. GameManager picks its overlay by
    // this one, while balloons read the spawner's.
    eng::Flags::Register("GameManager.isChallengeMode", &GameManager::isChallengeMode);
    r.Register<BalloonSpawnerEndless>();
    eng::Flags::Register("BalloonSpawnerEndless.currentState", &BalloonSpawnerEndless::currentState);
    eng::Flags::Register("BalloonSpawnerEndless.isChallangeMode", &BalloonSpawnerEndless::isChallangeMode);
}
