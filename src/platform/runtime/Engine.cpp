#include "platform/runtime/Engine.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <mutex>

#include "platform/runtime/BackgroundWork.h"
#include "platform/runtime/Contract.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneLoader.h"

namespace eng {

static Engine* gEngine = nullptr;

namespace {
// Marks the frame as running for as long as Step runs, however it is left.
class FrameMark {
public:
    explicit FrameMark(bool& flag) : flag_(flag) { flag_ = true; }
    ~FrameMark() { flag_ = false; }
    FrameMark(const FrameMark&) = delete;
    FrameMark& operator=(const FrameMark&) = delete;

private:
    bool& flag_;
};

// Counts a walk over the objects outside a frame (a load, the quit, the end), however it is left.
class WalkMark {
public:
    explicit WalkMark(int& depth) : depth_(depth) { ++depth_; }
    ~WalkMark() { --depth_; }
    WalkMark(const WalkMark&) = delete;
    WalkMark& operator=(const WalkMark&) = delete;

private:
    int& depth_;
};
}  // namespace

double GameClockNow() {
    return gEngine ? gEngine->GameTime() : 0;
}
long long FrameClockNow() {
    return gEngine ? gEngine->FrameCount() : 0;
}

ObjectHandle::ObjectHandle(GameObject* object) : id(object ? object->Id() : 0) {}
GameObject* ObjectHandle::Get() const {
    return (id && gEngine) ? gEngine->FindById(id) : nullptr;
}

Engine::Engine(EngineOptions options)
    : assetDir_(options.assetDir.empty() ? DefaultAssetDir() : options.assetDir), dataDir_(options.dataDir) {
    SKY_CONTRACT(!gEngine, "one engine at a time: the previous one is still there");
    gEngine = this;
    framesAskedAt_.reserve(64);
    host_ = MakeHost(*this, options);
    devices_ = host_->Devices();
    loader_ = std::make_unique<SceneLoader>(*host_, [this](const std::string& name) { return NewDetached(name); });
    // Room for a busy screen from the start: lists that grow to a new peak in the middle of play allocate there.
    spareIdNodes_.reserve(1024);
    scheduler_.Reserve(256);
    tweens_.Reserve(256);
    objects_.reserve(512);
    // A bomb or the game-over removes every balloon at once.
    toDestroy_.reserve(512);
    destroyBatch_.reserve(512);
    adoptOrder_.reserve(256);
    remap_.reserve(256);
    treeMatch_.reserve(256);
    for (const std::string& type : ComponentRegistry::Get().Names())
        for (const auto& [op, call] : ComponentRegistry::Get().Find(type)->operations) scheduler_.KnowName(op);
    Json build = host_->ReadStartFile("scenes/build.json", "build list");
    if (build.is_array())
        for (auto& n : build)
            if (n.is_string()) buildList_.push_back(n.get<std::string>());
    Json settings = host_->ReadStartFile("config/settings.json", "settings file");
    SetSettings(settings.is_object() ? settings : Json::object());
}

Engine::~Engine() {
    // Objects go with their OnDestroy, as with a scene unload; the app-quit calls belong to Shutdown.
    WalkMark walking(walking_);
    for (auto& o : objects_)
        if (!o->Parent()) Destroy(o.get());
    DestroyMarked();
    scheduler_.Clear();
    tweens_.Clear();
    ForgetTemplates();                        // while the engine is here for their objects to go
    while (!kept_.empty()) kept_.pop_back();  // what the game keeps may hold pictures of the devices below
    loader_.reset();
    host_.reset();  // the devices, in the order they must go
    if (gEngine == this) gEngine = nullptr;
}

Engine& Engine::Instance() {
    SKY_CONTRACT(gEngine, "Engine::Instance() with no engine");
    return *gEngine;
}
bool Engine::Exists() {
    return gEngine != nullptr;
}

// ---- the frame ----

void Engine::SetCover(GameObject* root, std::function<void()> onBack) {
    cover_ = ObjectHandle(root);
    coverBack_ = std::move(onBack);
    host_->DropPresses();
}

void Engine::ClearCover() {
    cover_ = {};
    coverBack_ = nullptr;
    coverCleared_.Raise();
}

void Engine::Step(float realDt) {
    if (inFrame_) {
        Debug::LogError("Step called from inside a frame; refused");
        return;
    }
    if (walking_ > 0) {
        Debug::LogError("Step called while the engine walks its objects (a load, the quit); refused");
        return;
    }
    FrameMark mark(inFrame_);
    presented_ = false;
    // Work the worker has finished is no longer waited for (nor polled for in the idle wait).
    BackgroundWork::CollectFinished();
    // 1. Platform events, with those that a script or test injected. They are read before time moves on,
    // so that a frame in which the window goes away adds no game time.
    const PlatformEvents events = host_->ReadEvents();
    if (events.quit) quitRequested_ = true;
    if (events.background) host_->SavePreferences();
    bool resuming = false;
    if (events.hidden && !suspended_) {
        suspended_ = true;
        host_->SavePreferences();
        host_->PauseSound(true);
        Debug::Log("the window went away: the game stands still");
        SendApplicationPause(true);
    }
    if (events.shown && suspended_) {
        suspended_ = false;
        resuming = true;
        host_->PauseSound(false);
        Debug::Log("the window is back: the game goes on");
        SendApplicationPause(false);
    }
    // What was on the screen may be gone (a new size, a window uncovered, an app back from the background).
    if (events.redraw) host_->ForceRedraw();
    if (suspended_) return;

    // Decided once, so that a cover closed during this frame still holds the app for the rest of it.
    GameObject* cover = Cover();
    // The time the window was away is no game time: the first frame back starts from where it stood.
    float dt = resuming ? 0.0f : std::clamp(realDt, 0.0f, 1.0f / 3.0f);
    unscaledDeltaTime_ = dt;
    deltaTime_ = cover ? 0.0f : dt * timeScale;
    realTime_ += dt;
    gameTime_ += deltaTime_;
    framesAskedAt_.erase(
        std::remove_if(framesAskedAt_.begin(), framesAskedAt_.end(), [&](double at) { return at <= realTime_; }),
        framesAskedAt_.end());
    if (events.input) lastInputTime_ = realTime_;
    host_->PollSound(realTime_, cover != nullptr);
    ++frame_;
    host_->PollRequests();

    if (cover) {
        bool back = host_->TakeBackKey();
        if (back && coverBack_) {
            auto onBack = coverBack_;
            onBack();
        }
        host_->DeliverPointers(cover);
        if (host_->DrawsEveryFrame()) presented_ = host_->DrawIfChanged();
        DestroyMarked();
        DropEmptyScenes();
        return;
    }

    ApplyPendingLoads();              // 2
    StartComponents();                // 3
    host_->DeliverPointers(nullptr);  // 4
    UpdateComponents();               // 5
    scheduler_.RunDue(gameTime_);     // 6
    scheduler_.ResumeRoutines(gameTime_, frame_);
    tweens_.Advance(deltaTime_);  // 7
    host_->ComputeVisibility();   // 8
    if (timeScale > 0) host_->StartAnnounced();
    if (host_->DrawsEveryFrame()) presented_ = host_->DrawIfChanged();  // 9
    DestroyMarked();                                                    // 10
    DropEmptyScenes();
}

double Engine::IdleSeconds() const {
    if (quitRequested_ || presented_) return 0;
    if (suspended_) return kIdleWaitMax;  // only an event brings the window back
    double wait = kIdleWaitMax;
    auto within = [&](double seconds) { wait = std::min(wait, seconds); };
    for (double at : framesAskedAt_) within(at - realTime_);
    if (host_->RequestsPending()) within(0);           // a finished request is seen by polling
    if (BackgroundWork::Pending() > 0) within(0);      // so is an unpack or a decode on the worker
    if (Cover()) return std::max(wait, kFramePeriod);  // nothing else moves under a cover
    if (!pendingLoads_.empty() || startDue_) within(0);
    bool everyFrame = false;
    double due = scheduler_.NextDue(everyFrame);
    if (everyFrame) within(0);
    if (timeScale > 0) {
        if (tweens_.Count() > 0) within(0);
        if (due < std::numeric_limits<double>::infinity()) within((due - gameTime_) / timeScale);
    }
    // A call due now waits for the next display frame, as it would in a frame that presented.
    return std::max(wait, kFramePeriod);
}

void Engine::RequestFrameAt(double realTime) {
    if (!(realTime < std::numeric_limits<double>::infinity())) return;
    // Asked again every frame until it comes (a prompt's end), it is kept once.
    if (std::find(framesAskedAt_.begin(), framesAskedAt_.end(), realTime) != framesAskedAt_.end()) return;
    if (framesAskedAt_.size() >= 64) {
        // Only the earliest matters for the next wait: the latest gives way, and a component that still needs
        // it asks again.
        auto latest = std::max_element(framesAskedAt_.begin(), framesAskedAt_.end());
        if (*latest > realTime) *latest = realTime;
        return;
    }
    framesAskedAt_.push_back(realTime);
}

void Engine::StartComponents() {
    startDue_ = false;
    auto& pending = startPending_;  // kept from frame to frame: no allocation in a steady frame
    pending.clear();
    for (auto& o : objects_) {
        if (o->destroyMarked_ || !o->ActiveInHierarchy()) continue;
        for (auto& c : o->components_)
            if (!c->started_ && c->awoken_ && c->enabled_) pending.push_back({o->Id(), c.get()});
    }
    for (auto& [id, c] : pending) {
        GameObject* o = FindById(id);
        if (!o || c->started_ || !c->IsActiveAndEnabled()) continue;
        c->started_ = true;
        c->Start();
    }
}

void Engine::UpdateComponents() {
    size_t count = objects_.size();
    for (size_t i = 0; i < count && i < objects_.size(); ++i) {
        GameObject* o = objects_[i].get();
        if (!o->ActiveInHierarchy()) continue;
        size_t n = o->components_.size();
        for (size_t k = 0; k < n && k < o->components_.size(); ++k) {
            Component* c = o->components_[k].get();
            if (c->started_ && c->enabled_ && o->ActiveInHierarchy()) c->Update();
        }
    }
}

void Engine::SendMouse(GameObject& o, bool down) {
    size_t n = o.components_.size();
    for (size_t k = 0; k < n && k < o.components_.size(); ++k) {
        Component* c = o.components_[k].get();
        if (c->enabled_ && c->awoken_) down ? c->OnMouseDown() : c->OnMouseUp();
    }
}

void Engine::SendBecameInvisible(GameObject& o) {
    if (o.destroyMarked_) return;
    size_t n = o.components_.size();
    for (size_t k = 0; k < n && k < o.components_.size(); ++k) {
        Component* c = o.components_[k].get();
        if (c->enabled_ && c->awoken_) c->OnBecameInvisible();
    }
}

// ---- objects ----

std::unique_ptr<GameObject> Engine::NewDetached(const std::string& name) {
    return std::make_unique<GameObject>(name, nextId_++);
}

void Engine::Register(std::unique_ptr<GameObject> o, int sceneId) {
    o->sceneId_ = sceneId;
    o->live_ = true;
    if (spareIdNodes_.empty()) {
        byId_[o->Id()] = o.get();
    } else {  // a node of a freed object: no allocation
        auto node = std::move(spareIdNodes_.back());
        spareIdNodes_.pop_back();
        node.key() = o->Id();
        node.mapped() = o.get();
        byId_.insert(std::move(node));
    }
    objects_.push_back(std::move(o));
}

void Engine::Adopt(BuiltObjects built, int sceneId) {
    AdoptKeepingRoom(built, sceneId);
}

void Engine::AdoptKeepingRoom(BuiltObjects& built, int sceneId) {
    // The order is kept in a list that lasts from frame to frame, used as a stack: an Awake below may adopt
    // objects of its own, which go on top and are taken off again before this call goes on.
    const size_t base = adoptOrder_.size();
    struct Unwind {
        std::vector<GameObject*>& list;
        size_t size;
        ~Unwind() { list.resize(size); }
    } unwind{adoptOrder_, base};
    built.Drain([&](std::unique_ptr<GameObject> o) {
        adoptOrder_.push_back(o.get());
        Register(std::move(o), sceneId);
    });
    const size_t end = adoptOrder_.size();
    for (size_t i = base; i < end; ++i) {
        GameObject* o = adoptOrder_[i];
        if (o->ActiveInHierarchy() && !o->destroyMarked_) ActivateComponents(*o);
    }
}

void Engine::ActivateComponents(GameObject& o) {
    if (!o.live_) return;
    for (size_t k = 0; k < o.components_.size(); ++k) {
        Component* c = o.components_[k].get();
        if (!o.ActiveInHierarchy()) return;
        if (!c->awoken_) {
            c->awoken_ = true;
            c->Awake();
        }
        if (c->enabled_ && !c->enabledCalled_ && o.ActiveInHierarchy()) {
            c->enabledCalled_ = true;
            c->OnEnable();
        }
        if (c->enabled_ && !c->started_) startDue_ = true;
    }
}

void Engine::DeactivateComponents(GameObject& o) {
    for (size_t k = 0; k < o.components_.size(); ++k) {
        Component* c = o.components_[k].get();
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->OnDisable();
        }
    }
}

GameObject* Engine::CreateObject(const std::string& name) {
    auto o = NewDetached(name);
    GameObject* raw = o.get();
    Register(std::move(o), LoadingSceneId());
    return raw;
}

void Engine::CollectDestroy(GameObject* o, std::vector<GameObject*>& out) {
    if (o->destroyMarked_) return;
    o->destroyMarked_ = true;
    out.push_back(o);
    for (auto* c : o->children_) CollectDestroy(c, out);
}

void Engine::Destroy(GameObject* object) {
    if (!object || !object->live_) return;
    CollectDestroy(object, toDestroy_);
}

void Engine::Destroy(const ObjectHandle& object) {
    if (!object.id) return;
    GameObject* o = object.Get();
    if (!o) {
        Debug::LogError("Destroy of object " + std::to_string(object.id) + ", which is gone; refused");
        return;
    }
    Destroy(o);
}

void Engine::DestroyNow(GameObject* o) {
    DeactivateComponents(*o);
    for (size_t k = 0; k < o->components_.size(); ++k) {
        Component* c = o->components_[k].get();
        if (c->awoken_) c->OnDestroy();
    }
    scheduler_.DropObject(o->Id());
    tweens_.DropObject(o->Id());
    host_->ObjectGone(o->Id());
}

void Engine::DestroyMarked() {
    // Two lists take turns, the marked and the batch being freed, each keeping its storage from frame to frame.
    std::vector<GameObject*> batch;
    batch.swap(destroyBatch_);
    while (!toDestroy_.empty()) {
        batch.clear();
        batch.swap(toDestroy_);
        for (auto* o : batch) DestroyNow(o);
        // Only this batch is freed: an OnDestroy above may have marked more objects, which go in the next
        // round. Freeing them here, or leaving a freed child in a parent of a later round, would leave that
        // round walking freed objects.
        std::sort(batch.begin(), batch.end());
        auto inBatch = [&](const GameObject* o) { return std::binary_search(batch.begin(), batch.end(), o); };
        for (auto* o : batch) {
            if (o->parent_ && !inBatch(o->parent_)) {
                auto& sib = o->parent_->children_;
                sib.erase(std::remove(sib.begin(), sib.end(), o), sib.end());
            }
            if (spareIdNodes_.size() < spareIdNodes_.capacity())
                spareIdNodes_.push_back(byId_.extract(o->Id()));
            else
                byId_.erase(o->Id());
        }
        // Instances of templates are reset and kept for the next Instantiate (trees whole, while their
        // template has no copy waiting); the rest are freed.
        for (auto* o : batch)
            if (o->template_) KeepTreeAhead(*o, batch);
        for (auto& o : objects_)
            if (inBatch(o.get())) KeepAsSpare(o);
        objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                      [&](const std::unique_ptr<GameObject>& o) { return !o || inBatch(o.get()); }),
                       objects_.end());
    }
    batch.clear();
    destroyBatch_.swap(batch);
}

GameObject* Engine::FindById(ObjectId id) const {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

GameObject* Engine::Find(std::string_view name) const {
    size_t slash = name.find('/');
    if (slash == std::string_view::npos) {
        for (auto& o : objects_)
            if (o->name == name && o->ActiveInHierarchy()) return o.get();
        return nullptr;
    }
    std::string_view first = name.substr(0, slash);
    for (auto& o : objects_) {
        if (o->Parent() || o->name != first) continue;
        GameObject* cur = o.get();
        std::string_view rest = name.substr(slash + 1);
        while (cur && !rest.empty()) {
            size_t s = rest.find('/');
            cur = cur->FindChild(rest.substr(0, s));
            rest = s == std::string_view::npos ? std::string_view() : rest.substr(s + 1);
        }
        if (cur && cur->ActiveInHierarchy()) return cur;
    }
    return nullptr;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (o->tag == tag && o->ActiveInHierarchy()) return o.get();
    return nullptr;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o->tag == tag && o->ActiveInHierarchy()) out.push_back(o.get());
    return out;
}

int Engine::SendMessage(GameObject* object, const std::string& operation, const MessageArg& arg) {
    if (!object) return 0;
    int reached = 0;
    for (size_t k = 0; k < object->components_.size(); ++k) {
        Component* c = object->components_[k].get();
        auto it = c->Type().operations.find(operation);
        if (it == c->Type().operations.end()) continue;
        ++reached;
        it->second(*c, arg);
    }
    return reached;
}

int Engine::SendMessage(const ObjectHandle& object, const std::string& operation, const MessageArg& arg) {
    if (!object.id) return 0;
    GameObject* o = object.Get();
    if (!o) {
        Debug::LogError("message " + operation + " to object " + std::to_string(object.id) +
                        ", which is gone; refused");
        return 0;
    }
    return SendMessage(o, operation, arg);
}

// ---- scenes ----

void Engine::LoadScene(const std::string& name, bool additive) {
    pendingLoads_.push_back({name, additive});
}

void Engine::LoadScene(int buildIndex, bool additive) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
        Debug::LogError("no scene at build index " + std::to_string(buildIndex));
        return;
    }
    LoadScene(buildList_[static_cast<size_t>(buildIndex)], additive);
}

void Engine::ReloadActiveScene() {
    std::string name = ActiveSceneName();
    if (!name.empty()) LoadScene(name);
}

bool Engine::LoadSceneNow(const std::string& name, bool additive) {
    if (inFrame_) {
        Debug::LogError("LoadSceneNow(\"" + name +
                        "\") called during a frame; refused (LoadScene loads it next frame)");
        return false;
    }
    if (walking_ > 0) {
        Debug::LogError("LoadSceneNow(\"" + name +
                        "\") called while the engine walks its objects (a load, the quit); refused (LoadScene "
                        "loads it next frame)");
        return false;
    }
    return DoLoad(name, additive);
}

void Engine::ApplyPendingLoads() {
    std::vector<PendingLoad> loads;
    loads.swap(pendingLoads_);
    for (auto& l : loads) DoLoad(l.name, l.additive);
}

bool Engine::DoLoad(const std::string& name, bool additive) {
    WalkMark walking(walking_);
    BuiltObjects built;
    auto code = codeScenes_.find(name);
    if (code == codeScenes_.end()) {
        try {
            auto data = dataScenes_.find(name);
            built = data != dataScenes_.end() ? loader_->BuildScene("scene " + name, data->second)
                                              : loader_->BuildSceneFile(name);
        } catch (const LoadError& e) {
            Debug::LogError(std::string("scene \"") + name + "\" did not load: " + e.what());
            return false;
        }
    }
    if (!additive) {
        for (auto& o : objects_)
            if (!o->Parent() && !o->keepOnLoad) Destroy(o.get());
        DestroyMarked();
        // The pictures of the scene that is gone, unless the new one (built above) or what was kept uses them.
        host_->ReleaseUnusedPictures();
        // What is left was kept: it belongs to no scene now, so that the scenes it came from can end.
        for (auto& o : objects_) o->sceneId_ = 0;
        scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(),
                                     [&](const SceneSlot& s) {
                                         return std::none_of(objects_.begin(), objects_.end(),
                                                             [&](auto& o) { return o->sceneId_ == s.id; });
                                     }),
                      scenes_.end());
    }
    int id = nextSceneId_++;
    scenes_.push_back({id, name});
    if (!additive) {
        activeSceneId_ = id;
        levelLoadTime_ = gameTime_;
    }
    loadingSceneId_ = id;
    if (code != codeScenes_.end())
        code->second();
    else
        Adopt(std::move(built), id);
    loadingSceneId_ = 0;
    Debug::Log("scene loaded: " + name);
    sceneLoaded_.Raise(name);
    return true;
}

void Engine::DropEmptyScenes() {
    // A scene loaded on top ends once its objects are gone; the active scene stays, even when empty.
    scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(),
                                 [&](const SceneSlot& s) {
                                     return s.id != activeSceneId_ &&
                                            std::none_of(objects_.begin(), objects_.end(),
                                                         [&](auto& o) { return o->sceneId_ == s.id; });
                                 }),
                  scenes_.end());
}

std::string Engine::ActiveSceneName() const {
    for (auto& s : scenes_)
        if (s.id == activeSceneId_) return s.name;
    return "";
}

std::string Engine::SceneNameOf(int sceneId) const {
    for (auto& s : scenes_)
        if (s.id == sceneId) return s.name;
    return "";
}

bool Engine::LoadPending(const std::string& name) const {
    return std::any_of(pendingLoads_.begin(), pendingLoads_.end(),
                       [&](const PendingLoad& l) { return l.name == name; });
}

std::vector<std::string> Engine::LoadedSceneNames() const {
    std::vector<std::string> out;
    for (auto& s : scenes_) out.push_back(s.name);
    return out;
}

int Engine::OnSceneLoaded(std::function<void(const std::string&)> fn) {
    return sceneLoaded_.Subscribe(std::move(fn));
}

int Engine::OnSceneLoaded(const Component& owner, std::function<void(const std::string&)> fn) {
    return sceneLoaded_.Subscribe(owner, std::move(fn));
}

void Engine::RemoveSceneLoaded(int id) {
    sceneLoaded_.Unsubscribe(id);
}

// ---- application ----

void Engine::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    WalkMark walking(walking_);
    for (size_t i = 0; i < objects_.size(); ++i) {
        GameObject* o = objects_[i].get();
        for (size_t k = 0; k < o->components_.size(); ++k)
            if (o->components_[k]->awoken_) o->components_[k]->OnApplicationQuit();
    }
    host_->SavePreferences();
}

void Engine::SendApplicationPause(bool paused) {
    // By index: a component may make objects (a pause menu) while it is told.
    for (size_t i = 0; i < objects_.size(); ++i) {
        GameObject* o = objects_[i].get();
        if (!o->ActiveInHierarchy()) continue;
        for (size_t k = 0; k < o->components_.size(); ++k) {
            Component* c = o->components_[k].get();
            if (c->awoken_ && c->IsActiveAndEnabled()) c->OnApplicationPause(paused);
        }
    }
}

long long Engine::Now() const {
    if (hasFixedNow_) return fixedNow_ + static_cast<long long>(realTime_);
    return static_cast<long long>(std::time(nullptr));
}

// The public calls that reach a device go through the host, which holds the devices above runtime.

void Engine::Wake() {
    WakeHost();
}

std::string Engine::DefaultAssetDir() {
    return DefaultHostAssetDir();
}

void Engine::SetSettings(Json s) {
    settings_ = std::move(s);
    host_->ApplyDeviceSettings(settings_);
}

AdNetwork& Engine::SetAdNetwork(std::unique_ptr<AdNetwork>&& network) {
    devices_.adNetwork = &host_->SetAdNetwork(std::move(network));
    return *devices_.adNetwork;
}

Analytics& Engine::SetAnalytics(std::unique_ptr<Analytics>&& sink) {
    devices_.analytics = &host_->SetAnalytics(std::move(sink));
    return *devices_.analytics;
}

void Engine::Inject(const PointerEvent& e) {
    host_->Inject(e);
}
void Engine::InjectBack() {
    host_->InjectBack();
}
void Engine::InjectWindow(bool shown) {
    host_->InjectWindow(shown);
}
bool Engine::BackKeyDown() const {
    return host_->BackKeyDown();
}
const InputFrame& Engine::FrameInput() const {
    return host_->FrameInput();
}

// Only web and store links leave the game, and none with control characters in them; the host opens what
// passes.
void Engine::OpenURL(const std::string& url) {
    std::string lower;
    for (char ch : url) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    static const char* allowed[] = {"http://", "https://", "market://", "itms-apps://", "itms-appss://"};
    bool ok = std::any_of(std::begin(allowed), std::end(allowed),
                          [&](const char* p) { return lower.rfind(p, 0) == 0 && lower.size() > std::strlen(p); });
    for (char ch : url)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) ok = false;
    if (!ok) {
        Debug::LogError("refused to open link (only http, https and store links open): " + url);
        return;
    }
    host_->OpenURL(url);
}

int Engine::ScreenWidth() const {
    return host_->ScreenWidth();
}
int Engine::ScreenHeight() const {
    return host_->ScreenHeight();
}
Camera* Engine::MainCamera() const {
    return host_->MainCamera();
}

void Engine::Draw() {
    host_->Draw();
}
bool Engine::Screenshot(const std::string& path) {
    return host_->Screenshot(path);
}

}  // namespace eng
