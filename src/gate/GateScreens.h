#pragma once
#include <optional>
#include <string>

#include "platform/runtime/Handle.h"

namespace eng {
class GameObject;
}

// What the parental gate and its entry points do to the screens: every ending of a gate reloads or
// replaces the screen under it, and an entry point may pause the game under it.
namespace GateScreens {

// The scene the entry points load on top of the current screen.
inline constexpr const char* GateScene = "ParentalLock";

// The one way into the gate, for every link out: unless a wrong answer keeps the gate shut (a press then
// logs one line and opens nothing; false), stores the origin and the link (none keeps the stored one), asks
// for a question, loads the gate on top of the current screen once no other overlay holds it, and pauses a
// game being played when pauseGame says so.
bool OpenGate(const std::string& origin, const std::optional<std::string>& link, bool pauseGame);
// Reloads the active scene by its build index, the gate and every other scene on top going with it.
void ReloadActiveScene();
// Destroys the nearest canvas at or above the object, with everything in it.
void DestroyNearestCanvas(eng::GameObject& object);
// Pauses a game that is being played: through the controller of the main camera, where there is one.
void PauseRunningGame();

// A wrong answer shuts every way into the gate for a while: 5 s, then 15 s, then 60 s for each further wrong
// answer in a row; a right answer opens them again at once. Held for the run (real time), never stored.
void WrongAnswer();
void RightAnswer();
// Seconds until the gate takes presses again; 0 when it is open.
double ShutFor();
// Registers the lock's state as process-wide flags (dumps, a fresh run in tests).
void RegisterFlags();

// Shows on an entry point's object whether the gate is shut: dimmed, with the gate's padlock over it.
// Called every frame by the entry point; the padlock is an object of the screen, kept in the handle.
void MarkShut(eng::GameObject& entryPoint, eng::ObjectHandle& padlock);

}  // namespace GateScreens
