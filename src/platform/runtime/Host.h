#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/runtime/Assets.h"
#include "platform/runtime/EngineDevices.h"
#include "platform/runtime/FieldCodec.h"

namespace eng {

class Engine;
struct EngineOptions;
class GameObject;  // the devices are declared with EngineDevices
class Camera;
struct PointerEvent;
struct InputFrame;

// What the platform's events of one frame mean to the frame's order (the events themselves stay above).
struct PlatformEvents {
    bool quit = false;        // the window was closed
    bool background = false;  // the app went to the background
    bool hidden = false;      // the window went away / came back (both may come in one frame, in this order)
    bool shown = false;
    bool redraw = false;  // what the screen showed is gone (a new size, a reset renderer, the window back)
    bool input = false;   // a press, a release or the back key
};

// What the scene loader asks of the floors above it: asset files, pictures, sounds, the template cache.
class SceneSource {
public:
    virtual ~SceneSource() = default;
    // An asset file (scenes/NAME.json, a template) read and parsed within the scene-file limits; a LoadError
    // naming the file when it is missing, too big or not JSON. `what` names the kind ("scene", "template").
    virtual Json ReadSceneFile(const std::string& file, const char* what) = 0;
    virtual SpritePtr LoadSprite(const Json& ref) = 0;
    virtual AudioClipPtr LoadClip(const std::string& path) = 0;
    virtual std::unordered_map<std::string, TemplatePtr>& Templates() = 0;
    // Pictures a scene shows later, decoded ahead where a run draws every frame (one that only takes
    // screenshots decodes what a screenshot shows, when it does).
    virtual bool DrawsEveryFrame() const = 0;
    virtual void WarmUp(const std::shared_ptr<Texture>& texture) = 0;
    virtual void WarmUp(const Json& spriteRef) = 0;
};

// The floors above runtime as the frame sees them (platform/host makes the one implementation, with the
// devices, in MakeHost). The engine keeps the order of the frame (Engine::Step) and calls these at its
// stages, numbered as in that order.
class Host : public SceneSource {
public:
    ~Host() override = default;
    virtual EngineDevices Devices() = 0;
    // An asset file of JSON read at start-up (the build list, the settings), or null with the error logged.
    virtual Json ReadStartFile(const std::string& file, const char* what) = 0;

    // 1. The platform's events, with those injected, become this frame's input.
    virtual PlatformEvents ReadEvents() = 0;
    virtual void SavePreferences() = 0;
    virtual void PauseSound(bool paused) = 0;
    // Sound and spoken prompts move on to the frame's real time; a cover holds prompts back.
    virtual void PollSound(double realTime, bool covered) = 0;
    virtual void PollRequests() = 0;  // web requests: what ended is seen by this frame's updates and routines
    // The back key of this frame, taken from the frame's input (under a cover only the cover hears it).
    virtual bool TakeBackKey() = 0;
    // 4. Presses and releases reach the topmost collider under each pointer, UI buttons get clicks; with
    // within (a cover), only that object and what lies under it.
    virtual void DeliverPointers(const GameObject* within) = 0;
    virtual void DropPresses() = 0;            // a cover came: presses begun before it are dropped
    virtual void ObjectGone(ObjectId id) = 0;  // an object destroyed: its presses end with it
    // 8. Visibility against the cameras; OnBecameInvisible.
    virtual void ComputeVisibility() = 0;
    // Pictures a template shows, held for the scene and decoded from the next StartAnnounced.
    virtual void Announce(const std::shared_ptr<Texture>& texture) = 0;
    virtual void StartAnnounced() = 0;         // pictures announced for the scene start decoding
    virtual void ReleaseUnusedPictures() = 0;  // a scene went: what nothing shows any more is let go
    // 9. Draws and presents when the frame would show something new; true when it did.
    virtual bool DrawIfChanged() = 0;
    virtual void ForceRedraw() = 0;  // what the screen shows is gone: the next draw happens even if unchanged
    // Work in flight that a finished frame must poll for (web requests).
    virtual bool RequestsPending() const = 0;
    virtual void WaitForEvent(double seconds) = 0;  // between frames: until a platform event, at most seconds

    // The engine's public calls that reach a device, for Engine's members of the same names.
    // The settings of the devices themselves (HTTP's certificates, spoken prompts) take effect at once.
    virtual void ApplyDeviceSettings(const Json& settings) = 0;
    // The device in place from now on (null: the one that does nothing); network or sink is moved from.
    virtual AdNetwork& SetAdNetwork(std::unique_ptr<AdNetwork>&& network) = 0;
    virtual Analytics& SetAnalytics(std::unique_ptr<Analytics>&& sink) = 0;
    // What a script or a test injects for the next frame, and the frame's input as read.
    virtual void Inject(const PointerEvent& e) = 0;
    virtual void InjectBack() = 0;
    virtual void InjectWindow(bool shown) = 0;
    virtual bool BackKeyDown() const = 0;
    virtual const InputFrame& FrameInput() const = 0;
    virtual void OpenURL(const std::string& url) = 0;  // a link already checked by the engine
    virtual int ScreenWidth() const = 0;
    virtual int ScreenHeight() const = 0;
    virtual Camera* MainCamera() const = 0;
    virtual void Draw() = 0;
    virtual bool Screenshot(const std::string& path) = 0;
};

// The one factory of devices (platform/host/MakeHost.cpp): the backend asked for (or an off-screen one), the
// asset store, sound, prompts, preferences, the renderer, HTTP and the null ad network and analytics.
std::unique_ptr<Host> MakeHost(Engine& engine, EngineOptions& options);

// Process-wide, for Engine's static members (platform/host): ends the wait between frames of the engine
// there is, from any thread; and where an engine made with no asset folder of its own takes its assets.
void WakeHost();
std::string DefaultHostAssetDir();

}  // namespace eng
