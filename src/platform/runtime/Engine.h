#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/runtime/Assets.h"
#include "platform/runtime/BuiltObjects.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Host.h"
#include "platform/runtime/MessageArg.h"
#include "platform/runtime/Scheduler.h"
#include "platform/runtime/TweenManager.h"

namespace eng {

class SceneLoader;
// Above runtime: the engine only hands them out.
class Camera;
struct PointerEvent;
struct InputFrame;

struct EngineOptions {
    std::string assetDir;              // holds scenes/, templates/, sprites/, sounds/, config/
    std::string dataDir;               // persistent data folder; preferences live here
    std::shared_ptr<Backend> backend;  // null: an off-screen backend of 540 x 960 that draws on request
    bool audio = false;                // try to open a sound device
};

// The runtime: objects, scenes, the frame, time, schedules, routines, tweens. What needs the floors above
// (input, drawing, sound, the devices) is reached through the host (platform/runtime/Host.h).
class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    static Engine& Instance();
    static bool Exists();

    // One frame of realDt seconds (clamped to 1/3 s); events come from the backend plus any injected ones.
    void Step(float realDt);
    void Inject(const PointerEvent& e);
    void InjectBack();
    // The window going away (minimised, hidden) or coming back, as the platform would report it.
    void InjectWindow(bool shown);
    // While the window is away the game stands still, as a phone app does in the background: frames read
    // the platform's events and nothing else, no game time passes, preferences were saved on the way out.
    bool Suspended() const { return suspended_; }

    // Objects. Made objects belong to the active scene (or the scene being loaded). What these calls hand out
    // is for use within the frame; a caller that keeps an object past it keeps an ObjectHandle (made from the
    // object), which is empty once the object is gone.
    GameObject* CreateObject(const std::string& name);
    GameObject* Instantiate(const TemplatePtr& templ, const Vec3& position, const Quat& rotation);
    void Destroy(GameObject* object);  // at the end of the frame, with its children
    // The same through a handle, for an object kept past the frame it was found in: a handle whose object is
    // gone is refused with an error line (an empty handle is no object and does nothing).
    void Destroy(const ObjectHandle& object);
    GameObject* FindById(ObjectId id) const;
    GameObject* Find(std::string_view name) const;  // active objects only; "A/B" walks children
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        for (auto& o : objects_)
            if (!o->destroyMarked_ && o->ActiveInHierarchy())
                for (auto& c : o->Components())
                    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects_; }
    // Calls the operation of that name on every component of the object that has one; returns how many.
    int SendMessage(GameObject* object, const std::string& operation, const MessageArg& arg = {});
    // Through a handle kept past the frame: refused with an error line when its object is gone.
    int SendMessage(const ObjectHandle& object, const std::string& operation, const MessageArg& arg = {});

    // Time.
    float timeScale = 1;
    float DeltaTime() const { return deltaTime_; }
    float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
    double GameTime() const { return gameTime_; }  // scaled, since start
    double RealTime() const { return realTime_; }  // unscaled, since start
    float TimeSinceLevelLoad() const { return static_cast<float>(gameTime_ - levelLoadTime_); }
    // Real seconds since the last press, release or back key (since the start if none): ambient motion settles
    // on a screen left alone, so that it can go idle.
    double SecondsSinceInput() const { return realTime_ - lastInputTime_; }
    long long FrameCount() const { return frame_; }

    // Scenes. Loads take effect at the start of the next frame.
    void LoadScene(const std::string& name, bool additive = false);
    void LoadScene(int buildIndex, bool additive = false);
    void ReloadActiveScene();
    // Loads a scene now, outside the frame (start-up and tests); false with the error logged when it fails.
    // From inside a frame, a load or the quit it is refused with an error line: it would free the objects
    // they walk.
    bool LoadSceneNow(const std::string& name, bool additive = false);
    std::string ActiveSceneName() const;
    // Changes with every load in place of the other scenes, a reload included: which screen this is.
    int ActiveSceneId() const { return activeSceneId_; }
    // A load of that scene has been asked for and takes effect next frame.
    bool LoadPending(const std::string& name) const;
    std::string SceneNameOf(int sceneId) const;
    std::vector<std::string> LoadedSceneNames() const;
    void SetBuildList(std::vector<std::string> names) { buildList_ = std::move(names); }
    const std::vector<std::string>& BuildList() const { return buildList_; }
    // A scene made by code instead of a file (tests, tools).
    void AddScene(const std::string& name, std::function<void()> build) { codeScenes_[name] = std::move(build); }
    void AddScene(const std::string& name, Json data) { dataScenes_[name] = std::move(data); }
    // Runs after every scene load with the loaded scene's name; returns the id for RemoveSceneLoaded.
    int OnSceneLoaded(std::function<void(const std::string&)> fn);
    // The same for a component: never called once the component's object is gone.
    int OnSceneLoaded(const Component& owner, std::function<void(const std::string&)> fn);
    void RemoveSceneLoaded(int id);

    // Application.
    // Wall-clock time for the game's calendar checks; a fixed start (--now) makes runs repeatable.
    void SetNow(long long epochSeconds) {
        fixedNow_ = epochSeconds;
        hasFixedNow_ = true;
    }
    long long Now() const;
    void Quit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }
    // Ends the run as an app quit: OnApplicationQuit on every component, preferences saved.
    void Shutdown();
    void OpenURL(const std::string& url);
    const std::string& DataDir() const { return dataDir_; }
    const std::string& AssetDir() const { return assetDir_; }
    // Where an engine made with no asset folder of its own takes its assets from.
    static std::string DefaultAssetDir();
    const Json& Settings() const { return settings_; }
    // Replaces the settings; the engine's own ("http") take effect at once.
    void SetSettings(Json s);

    // Screen and input.
    int ScreenWidth() const;
    int ScreenHeight() const;
    bool BackKeyDown() const;
    const InputFrame& FrameInput() const;
    Camera* MainCamera() const;

    // Draws the current state to the backend's renderer and saves it as PNG; false on failure.
    bool Screenshot(const std::string& path);
    void Draw();

    // Idle frames. A frame that would show what is on the screen already draws and presents nothing (a resize,
    // or the window coming back, always draws). The loop then waits, through the backend, for an event or for
    // the next thing due: a scheduled call, a routine's timed wait, a frame asked for, or the next display
    // frame while something moves without being seen (a tween, a request, a load). Update runs in every
    // frame, and so in one at least every kIdleWaitMax.
    static constexpr double kIdleWaitMax = 0.25;
    static constexpr double kFramePeriod = 1.0 / 60;  // the least wait after a frame that presented nothing
    bool Presented() const { return presented_; }     // the last frame was drawn and presented
    // How long the loop may wait before the next frame; 0 after a frame that presented (the present waited
    // for the display).
    double IdleSeconds() const;
    void WaitForNextFrame() { host_->WaitForEvent(IdleSeconds()); }
    // A component that changes on a clock of its own asks for a frame by then (RealTime's clock).
    void RequestFrameAt(double realTime);
    // Any thread: ends the wait between frames now, for work that finished off the main thread.
    static void Wake();

    Scheduler& GetScheduler() { return scheduler_; }
    TweenManager& GetTweens() { return tweens_; }
    AssetStore& GetAssets() { return *devices_.assets; }
    // Decodes a template's pictures on worker threads from the end of the first frame in which time runs (what
    // comes in game time does not come while a how-to-play card holds time still), so that it is ready when
    // drawn; they are kept for the scene's life. A run that draws no frame (headless, screenshots only) decodes
    // nothing.
    // Also makes instances ahead (MakeAhead), so that the frames that instantiate it need not make them: for a
    // one-object template up to `spares` kept.
    void WarmUp(const TemplatePtr& templ, int spares = 0);
    // Only the instances of WarmUp, not the pictures: a board announced at the start of a game whose picture
    // must not be held decoded all game. A template of more than one object gets one copy made ahead, taken
    // whole by its next Instantiate.
    void MakeAhead(const TemplatePtr& templ, int spares);
    // Drops every template loaded so far, with its prototype and kept instances: the next use reads its file
    // again (tools that change template files while running). Clearing the asset store's list alone would
    // keep a template that names itself alive through its prototype.
    void ForgetTemplates();
    AudioSystem& GetAudio() { return *devices_.audio; }
    // Spoken prompts, one at a time; on while the "voice" setting says true.
    VoiceChannel& GetVoice() { return *devices_.voice; }
    Preferences& GetPrefs() { return *devices_.prefs; }
    Backend& GetBackend() { return *devices_.backend; }
    Renderer2D& GetRenderer2D() { return *devices_.renderer2d; }
    // Web requests, moved along in step 1 of every frame.
    HttpClient& GetHttp() { return *devices_.http; }
    // The ad network and analytics sink: null ones unless another was installed (a phone build, tests).
    AdNetwork& GetAdNetwork() { return *devices_.adNetwork; }
    Analytics& GetAnalytics() { return *devices_.analytics; }
    // Installs an implementation and returns it; null puts the null one back. Taken by rvalue reference, so
    // that the pointer is only destroyed by the caller, which sees the whole type (runtime does not).
    AdNetwork& SetAdNetwork(std::unique_ptr<AdNetwork>&& network);
    Analytics& SetAnalytics(std::unique_ptr<Analytics>&& sink);

    // A system screen in front of the app, as a full-screen ad is on a phone. While a cover is up the app
    // stands still under it: no game time passes, and no scene load, Start, Update, schedule, routine, tween
    // or visibility change runs. Presses reach only the cover's own UI, presses begun before it are dropped,
    // and the back key calls onBack. The time scale is left alone, so the game finds it as it was.
    void SetCover(GameObject* root, std::function<void()> onBack = {});
    void ClearCover();
    GameObject* Cover() const { return cover_.Get(); }
    // Runs each time a cover goes, so that what waited for the screen can come.
    int OnCoverCleared(std::function<void()> fn) { return coverCleared_.Subscribe(std::move(fn)); }

    // For the host's stages (platform/host): the lifecycle calls that reach an object's awoken, enabled
    // components.
    void SendMouse(GameObject& object, bool down);  // OnMouseDown, or OnMouseUp
    void SendBecameInvisible(GameObject& object);

private:
    // The loader makes objects with the engine's ids; objects and components pass their activation on.
    friend class SceneLoader;
    friend class GameObject;
    friend class Component;
    std::unique_ptr<GameObject> NewDetached(const std::string& name);
    // Instances from a template's prototype (platform/runtime/Instantiate.cpp).
    BuiltObjects CopyPrototype(const BuiltObjects& prototype);
    void KeepAsSpare(std::unique_ptr<GameObject>& o);  // takes o when it can be reused
    // A freed instance of a tree template, unchanged in shape, kept as the template's copy made ahead.
    void KeepTreeAhead(GameObject& root, const std::vector<GameObject*>& batch);
    void ResetToPrototype(GameObject& o, const GameObject& proto, IdRemap map);
    void KeepIdNodes(size_t n);
    // Registers built objects (roots with their children) and runs their creation calls.
    void Adopt(BuiltObjects built, int sceneId);
    void AdoptKeepingRoom(BuiltObjects& built, int sceneId);  // the same, the list's room left to built
    int LoadingSceneId() const { return loadingSceneId_ ? loadingSceneId_ : activeSceneId_; }
    void ActivateComponents(GameObject& o);  // Awake and OnEnable for a live object that became active
    void DeactivateComponents(GameObject& o);

    struct SceneSlot {
        int id;
        std::string name;
    };
    struct PendingLoad {
        std::string name;
        bool additive;
    };
    void ApplyPendingLoads();
    bool DoLoad(const std::string& name, bool additive);
    void StartComponents();
    void UpdateComponents();
    void DestroyMarked();
    // OnApplicationPause on every awoken, enabled component of an active object, those made meanwhile included.
    void SendApplicationPause(bool paused);
    void DestroyNow(GameObject* o);
    void Register(std::unique_ptr<GameObject> o, int sceneId);
    void CollectDestroy(GameObject* o, std::vector<GameObject*>& out);
    void DropEmptyScenes();

    std::string assetDir_, dataDir_;
    Json settings_;
    // The floors above, and the devices they made (owned by the host, which outlives every object).
    std::unique_ptr<Host> host_;
    EngineDevices devices_;
    std::unique_ptr<SceneLoader> loader_;
    Scheduler scheduler_;
    TweenManager tweens_;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::unordered_map<ObjectId, GameObject*> byId_;
    std::vector<std::unordered_map<ObjectId, GameObject*>::node_type> spareIdNodes_;  // from freed objects
    std::vector<std::pair<ObjectId, ObjectId>> remap_;  // prototype id -> copy id, while copying
    ObjectId nextId_ = 1;
    std::vector<GameObject*> toDestroy_, destroyBatch_;
    std::vector<std::pair<ObjectId, Component*>> startPending_;
    std::vector<GameObject*> adoptOrder_;  // Adopt's objects in build order, a stack for nested calls
    std::vector<GameObject*> treeMatch_;   // a freed tree's objects in its prototype's order, while keeping it

    std::vector<SceneSlot> scenes_;
    int activeSceneId_ = 0, nextSceneId_ = 1, loadingSceneId_ = 0;
    std::vector<PendingLoad> pendingLoads_;
    std::vector<std::string> buildList_;
    std::unordered_map<std::string, std::function<void()>> codeScenes_;
    std::unordered_map<std::string, Json> dataScenes_;
    Event<const std::string&> sceneLoaded_;

    ObjectHandle cover_;
    std::function<void()> coverBack_;
    Event<> coverCleared_;

    float deltaTime_ = 0, unscaledDeltaTime_ = 0;
    double gameTime_ = 0, realTime_ = 0, levelLoadTime_ = 0, lastInputTime_ = 0;
    long long frame_ = 0;
    bool quitRequested_ = false, shutDown_ = false, suspended_ = false;
    bool inFrame_ = false;  // Step is running: nothing may free what it walks
    // A load, the quit or the engine's end walks the objects outside a frame. While it does, or a frame runs,
    // the world is locked: what would free or replace the objects under the walk (a load now, a frame
    // stepped) is refused with an error line, in every build.
    int walking_ = 0;
    long long fixedNow_ = 0;
    bool hasFixedNow_ = false;
    bool presented_ = false;
    bool startDue_ = false;              // a component became active since the frame's Start step
    std::vector<double> framesAskedAt_;  // RequestFrameAt, in real time

public:
    // One object of each type that the engine keeps for the game's run: made on first use, gone with the
    // engine (before its devices, newest first), so that a new run starts without what the last one held.
    template <class T>
    T& Keep() {
        for (auto& k : kept_)
            if (k.type == &kKeptType<T>) return *static_cast<T*>(k.object.get());
        kept_.push_back({&kKeptType<T>, std::make_shared<T>()});
        return *static_cast<T*>(kept_.back().object.get());
    }

private:
    template <class T>
    static constexpr char kKeptType = 0;  // its address tells the types apart
    struct Kept {
        const char* type;
        std::shared_ptr<void> object;
    };
    std::vector<Kept> kept_;
};

}  // namespace eng
