#pragma once
#include <string>

namespace eng {
class GameObject;
}

// What the parental gate and its entry points do to the screens: every ending of a gate reloads or
// replaces the screen under it, and an entry point may pause the game under it.
namespace GateScreens {

// The scene the entry points load on top of the current screen.
inline constexpr const char* GateScene = "ParentalLock";

// Loads the gate on top of the current screen; the active scene stays the screen under it.
void OpenGate();
// Reloads the active scene by its build index, the gate and every other scene on top going with it.
void ReloadActiveScene();
// Destroys the nearest canvas at or above the object, with everything in it.
void DestroyNearestCanvas(eng::GameObject& object);
// Pauses a game that is being played: through the controller of the main camera, where there is one.
void PauseRunningGame();

}  // namespace GateScreens
