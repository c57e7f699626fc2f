#pragma once
#include "gate/GateRequest.h"
#include "platform/runtime/Handle.h"

namespace eng {
class GameObject;
}

// The parental gate's one path: an entry point hands its request to OpenGate, the gate that shows keeps it,
// and each of the gate's endings (a right answer, a wrong one, the close button) reloads or replaces the
// screen under it as that request says.
namespace GateScreens {

// The scene the entry points load on top of the current screen.
inline constexpr const char* GateScene = "ParentalLock";

// The one way into the gate, for every link out: unless a wrong answer keeps the gate shut (a press then
// logs one line and opens nothing; false), shows the gate for the request once no other overlay holds the
// screen: the request becomes the shown one (a request without a link takes the link of the one before),
// the shared flags mirror it, a question is asked for, the gate loads on top of the current screen, and a
// game being played pauses when the request says so.
bool OpenGate(const GateRequest& request);
// The request the gate on screen showed with: the last one shown, an empty one before the first.
const GateRequest& Shown();
// A right answer's ending, the one place a link leaves through the gate: the screen under the gate starts
// again and the request's link opens.
void FollowLink(const GateRequest& request);
// The close button's ending: the screen under the gate starts again, or "Main" or "Home" replace it, as the
// request says.
void GoBack(const GateRequest& request);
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
// Registers the lock's state as process-wide flags (dumps, a fresh run in tests); the shown request goes
// back to an empty one with them.
void RegisterFlags();

// Shows on an entry point's object whether the gate is shut: dimmed, with the gate's padlock over it.
// Called every frame by the entry point; the padlock is an object of the screen, kept in the handle.
void MarkShut(eng::GameObject& entryPoint, eng::ObjectHandle& padlock);

}  // namespace GateScreens
