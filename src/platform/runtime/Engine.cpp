#include "platform/runtime/Engine.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <mutex>

#include "platform/backend/HeadlessBackend.h"
#include "platform/input/BoxCollider2D.h"
#include "platform/render/AssetStore.h"
#include "platform/render/Camera.h"
#include "platform/render/EventSystem.h"
#include "platform/render/Renderer2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/UIButton.h"
#include "platform/runtime/BackgroundWork.h"
#include "platform/runtime/Contract.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneLoader.h"
#include "platform/services/AudioSystem.h"
#include "platform/services/BoundedJson.h"
#include "platform/services/Files.h"
#include "platform/services/Preferences.h"
#include "platform/services/Settings.h"
#include "platform/services/VoiceChannel.h"

#ifndef SKYPOP_ASSET_DIR
#define SKYPOP_ASSET_DIR "assets"
#endif

namespace eng {

static Engine* gEngine = nullptr;
// The backend that Wake reaches from other threads, for as long as it is there.
static std::mutex gWakeLock;
static Backend* gWakeTarget = nullptr;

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

#ifndef SKYPOP_INSTALLED_ASSET_DIR
#define SKYPOP_INSTALLED_ASSET_DIR "../share/skypop"
#endif

// The assets beside an installed binary (bin/../share/skypop) win over those of the source tree that the
// build names, so that an installed game never depends on a checkout; SKYPOP_ASSETS overrides both.
std::string Engine::DefaultAssetDir() {
    if (const char* env = std::getenv("SKYPOP_ASSETS")) return env;
    if (char* base = SDL_GetBasePath()) {
        std::string installed = Files::Join(base, SKYPOP_INSTALLED_ASSET_DIR);
        SDL_free(base);
        std::error_code ec;
        if (std::filesystem::exists(Files::Join(installed, "scenes/build.json"), ec)) return installed;
    }
    return SKYPOP_ASSET_DIR;
}

static Json ReadJsonFile(const std::string& path, const char* what) {
    auto text = Files::Read(path, 4u << 20);
    if (!text) return nullptr;
    std::string why;
    auto parsed = ParseBoundedJson(*text, why);
    if (!parsed) {
        Debug::LogError(std::string(what) + " " + path + " is " + why);
        return nullptr;
    }
    return std::move(*parsed);
}

Engine::Engine(EngineOptions options)
    : assetDir_(options.assetDir.empty() ? DefaultAssetDir() : options.assetDir), dataDir_(options.dataDir) {
    SKY_CONTRACT(!gEngine, "one engine at a time: the previous one is still there");
    gEngine = this;
    backend_ = options.backend ? std::move(options.backend) : std::make_unique<HeadlessBackend>(540, 960, false);
    {
        std::lock_guard<std::mutex> lock(gWakeLock);
        gWakeTarget = backend_.get();
    }
    framesAskedAt_.reserve(64);
    audio_ = std::make_unique<AudioSystem>(options.audio);
    voice_ = std::make_unique<VoiceChannel>(*audio_, backend_->Headless());
    // What a prompt said belonged to the screen before: the new one speaks for itself.
    OnSceneLoaded([this](const std::string&) { voice_->Hush(); });
    assets_ = std::make_unique<AssetStore>(assetDir_, *audio_);
    if (!dataDir_.empty()) Files::MakeDirs(dataDir_);
    prefs_ = std::make_unique<Preferences>(dataDir_.empty() ? std::string() : Files::Join(dataDir_, "prefs.json"));
    prefs_->Load();
    loader_ = std::make_unique<SceneLoader>(*this, *assets_);
    renderer2d_ = std::make_unique<Renderer2D>();
    http_ = std::make_unique<HttpClient>();
    adNetwork_ = std::make_unique<NullAdNetwork>();
    analytics_ = std::make_unique<NullAnalytics>();
    // Room for a busy screen from the start: lists that grow to a new peak in the middle of play allocate there.
    spareIdNodes_.reserve(1024);
    renderers.reserve(256);
    colliders.reserve(256);
    scheduler_.Reserve(256);
    tweens_.Reserve(256);
    objects_.reserve(512);
    // A bomb or the game-over removes every balloon at once; the became-invisible list peaks likewise.
    toDestroy_.reserve(512);
    destroyBatch_.reserve(512);
    leftView_.reserve(256);
    adoptOrder_.reserve(256);
    remap_.reserve(256);
    treeMatch_.reserve(256);
    for (const std::string& type : ComponentRegistry::Get().Names())
        for (const auto& [op, call] : ComponentRegistry::Get().Find(type)->operations) scheduler_.KnowName(op);
    Json build = ReadJsonFile(Files::Join(assetDir_, "scenes/build.json"), "build list");
    if (build.is_array())
        for (auto& n : build)
            if (n.is_string()) buildList_.push_back(n.get<std::string>());
    Json settings = ReadJsonFile(Files::Join(assetDir_, "config/settings.json"), "settings file");
    SetSettings(settings.is_object() ? settings : Json::object());
}

void Engine::SetSettings(Json s) {
    settings_ = std::move(s);
    SettingsFile::DeviceSettings devices = SettingsFile::ReadDeviceSettings(settings_);
    http_->options.caFile = devices.caFile;
    voice_->enabled = devices.voice;
    if (!voice_->enabled) voice_->Hush();
}

Engine::~Engine() {
    {
        std::lock_guard<std::mutex> lock(gWakeLock);
        if (gWakeTarget == backend_.get()) gWakeTarget = nullptr;
    }
    // Objects go with their OnDestroy, as with a scene unload; the app-quit calls belong to Shutdown.
    for (auto& o : objects_)
        if (!o->Parent()) Destroy(o.get());
    DestroyMarked();
    scheduler_.Clear();
    tweens_.Clear();
    ForgetTemplates();                        // while the engine is here for their objects to go
    while (!kept_.empty()) kept_.pop_back();  // what the game keeps may hold pictures of the devices below
    loader_.reset();
    http_.reset();
    assets_.reset();
    voice_.reset();
    audio_.reset();
    backend_.reset();
    if (gEngine == this) gEngine = nullptr;
}

Engine& Engine::Instance() {
    SKY_CONTRACT(gEngine, "Engine::Instance() with no engine");
    return *gEngine;
}
bool Engine::Exists() {
    return gEngine != nullptr;
}

AdNetwork& Engine::SetAdNetwork(std::unique_ptr<AdNetwork> network) {
    adNetwork_ = network ? std::move(network) : std::make_unique<NullAdNetwork>();
    return *adNetwork_;
}

Analytics& Engine::SetAnalytics(std::unique_ptr<Analytics> sink) {
    analytics_ = sink ? std::move(sink) : std::make_unique<NullAnalytics>();
    return *analytics_;
}

// ---- the frame ----

void Engine::SetCover(GameObject* root, std::function<void()> onBack) {
    cover_ = ObjectHandle(root);
    coverBack_ = std::move(onBack);
    presses_.clear();
}

void Engine::ClearCover() {
    cover_ = {};
    coverBack_ = nullptr;
    coverCleared_.Raise();
}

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
}  // namespace

void Engine::Step(float realDt) {
    if (inFrame_) {
        Debug::LogError("Step called from inside a frame; refused");
        return;
    }
    FrameMark mark(inFrame_);
    presented_ = false;
    // Work the worker has finished is no longer waited for (nor polled for in the idle wait).
    BackgroundWork::CollectFinished();
    // 1. Platform events, with those that a script or test injected. They are read before time moves on,
    // so that a frame in which the window goes away adds no game time.
    frameInput_.Clear();
    backend_->PollEvents(frameInput_);
    for (auto& p : injected_.pointers) frameInput_.pointers.push_back(p);
    frameInput_.backDown = frameInput_.backDown || injected_.backDown;
    frameInput_.hidden = frameInput_.hidden || injected_.hidden;
    frameInput_.shown = frameInput_.shown || injected_.shown;
    injected_.Clear();
    if (frameInput_.quit) quitRequested_ = true;
    if (frameInput_.background) prefs_->Save();
    bool resuming = false;
    if (frameInput_.hidden && !suspended_) {
        suspended_ = true;
        prefs_->Save();
        audio_->PauseAll(true);
        Debug::Log("the window went away: the game stands still");
        SendApplicationPause(true);
    }
    if (frameInput_.shown && suspended_) {
        suspended_ = false;
        resuming = true;
        audio_->PauseAll(false);
        Debug::Log("the window is back: the game goes on");
        SendApplicationPause(false);
    }
    // What was on the screen may be gone (a new size, a window uncovered, an app back from the background).
    if (frameInput_.resized || frameInput_.redraw || frameInput_.shown) redraw_ = true;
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
    if (!frameInput_.pointers.empty() || frameInput_.backDown) lastInputTime_ = realTime_;
    audio_->now = realTime_;
    audio_->Poll();
    voice_->Poll(cover != nullptr);
    ++frame_;
    http_->Poll();  // requests that ended are seen by this frame's updates and routines

    if (cover) {
        bool back = frameInput_.backDown;
        frameInput_.backDown = false;
        if (back && coverBack_) {
            auto onBack = coverBack_;
            onBack();
        }
        DeliverPointers(cover);
        if (backend_->DrawsEveryFrame()) DrawIfChanged();
        DestroyMarked();
        DropEmptyScenes();
        return;
    }

    ApplyPendingLoads();           // 2
    StartComponents();             // 3
    DeliverPointers(nullptr);      // 4
    UpdateComponents();            // 5
    scheduler_.RunDue(gameTime_);  // 6
    scheduler_.ResumeRoutines(gameTime_, frame_);
    tweens_.Advance(deltaTime_);  // 7
    ComputeVisibility();          // 8
    if (timeScale > 0) assets_->StartAnnounced();
    if (backend_->DrawsEveryFrame()) DrawIfChanged();  // 9
    DestroyMarked();                                   // 10
    DropEmptyScenes();
}

void Engine::DrawIfChanged() {
    SDL_Renderer* r = backend_->Renderer();
    if (!r) return;
    std::uint64_t digest = renderer2d_->Digest(*this, r);
    if (!redraw_ && digest == shownDigest_) return;
    renderer2d_->Draw(*this, r);
    backend_->Present();
    shownDigest_ = digest;
    redraw_ = false;
    presented_ = true;
}

double Engine::IdleSeconds() const {
    if (quitRequested_ || presented_) return 0;
    if (suspended_) return kIdleWaitMax;  // only an event brings the window back
    double wait = kIdleWaitMax;
    auto within = [&](double seconds) { wait = std::min(wait, seconds); };
    for (double at : framesAskedAt_) within(at - realTime_);
    if (http_->Pending() > 0) within(0);               // a finished request is seen by polling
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

void Engine::Wake() {
    std::lock_guard<std::mutex> lock(gWakeLock);
    if (gWakeTarget) gWakeTarget->Wake();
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

GameObject* Engine::HitCollider(const Vec2& viewport) const {
    Camera* cam = MainCamera();
    if (!cam) return nullptr;
    Vec3 world = cam->ViewportToWorldPoint(Vec3(viewport, 0));
    GameObject* best = nullptr;
    int bestOrder = 0;
    float bestZ = 0;
    for (auto* col : colliders) {
        GameObject& o = col->GetGameObject();
        if (!col->IsEnabled() || !o.ActiveInHierarchy() || o.destroyMarked_) continue;
        if (!col->OverlapPoint(Vec2(world))) continue;
        auto* r = o.GetComponent<SpriteRenderer>();
        int order = r ? r->sortingOrder : 0;
        float z = o.Position().z;
        // Topmost: drawn last (higher order, then nearer the camera, then newer).
        if (!best || order > bestOrder || (order == bestOrder && (z < bestZ || (z == bestZ && o.Id() > best->Id())))) {
            best = &o;
            bestOrder = order;
            bestZ = z;
        }
    }
    return best;
}

void Engine::DeliverPointers(const GameObject* within) {
    for (const PointerEvent& e : frameInput_.pointers) {
        Vec2 screen(e.viewport.x * static_cast<float>(ScreenWidth()),
                    e.viewport.y * static_cast<float>(ScreenHeight()));
        if (e.down) {
            Press press{e.finger, {}, {}, realTime_};
            if (GameObject* ui = EventSystem::RaycastUI(screen, within)) {
                press.button = ObjectHandle(ui);
            } else if (within) {
                // Under a cover a press that misses its buttons reaches nothing.
            } else if (GameObject* hit = HitCollider(e.viewport)) {
                press.object = ObjectHandle(hit);
                size_t n = hit->components_.size();
                for (size_t k = 0; k < n && k < hit->components_.size(); ++k) {
                    Component* c = hit->components_[k].get();
                    if (c->enabled_ && c->awoken_) c->OnMouseDown();
                }
            }
            presses_.push_back(press);
            continue;
        }
        auto it = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.finger == e.finger; });
        if (it == presses_.end()) continue;
        Press press = *it;
        presses_.erase(it);
        if (GameObject* o = press.object.Get()) {
            size_t n = o->components_.size();
            for (size_t k = 0; k < n && k < o->components_.size(); ++k) {
                Component* c = o->components_[k].get();
                if (c->enabled_ && c->awoken_) c->OnMouseUp();
            }
        }
        if (GameObject* b = press.button.Get())
            if (EventSystem::RaycastUI(screen, within) == b)
                if (auto* button = b->GetComponent<UIButton>())
                    if (button->TakesPressBegunAt(press.begunAt)) button->Click();
    }
}

void Engine::ComputeVisibility() {
    std::vector<Bounds>& views = views_;  // kept between frames: no allocation per frame
    views.clear();
    for (auto* cam : cameras)
        if (cam->IsActiveAndEnabled()) views.push_back(cam->ViewBounds());
    std::vector<SpriteRenderer*>& left = leftView_;  // kept too
    left.clear();
    for (auto* r : renderers) {
        bool visible = false;
        if (r->IsActiveAndEnabled() && r->sprite) {
            Bounds b = r->GetBounds();
            for (auto& v : views)
                if (b.max.x > v.min.x && b.min.x < v.max.x && b.max.y > v.min.y && b.min.y < v.max.y) visible = true;
        }
        r->visible_ = visible;
        if (r->wasVisible_ && !visible) left.push_back(r);
        r->wasVisible_ = visible;
    }
    for (auto* r : left) {
        GameObject& o = r->GetGameObject();
        if (o.destroyMarked_) continue;
        size_t n = o.components_.size();
        for (size_t k = 0; k < n && k < o.components_.size(); ++k) {
            Component* c = o.components_[k].get();
            if (c->enabled_ && c->awoken_) c->OnBecameInvisible();
        }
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

void Engine::DestroyNow(GameObject* o) {
    DeactivateComponents(*o);
    for (size_t k = 0; k < o->components_.size(); ++k) {
        Component* c = o->components_[k].get();
        if (c->awoken_) c->OnDestroy();
    }
    scheduler_.DropObject(o->Id());
    tweens_.DropObject(o->Id());
    presses_.erase(std::remove_if(presses_.begin(), presses_.end(),
                                  [&](const Press& p) { return p.object.id == o->Id() && !p.button.id; }),
                   presses_.end());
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
    return DoLoad(name, additive);
}

void Engine::ApplyPendingLoads() {
    std::vector<PendingLoad> loads;
    loads.swap(pendingLoads_);
    for (auto& l : loads) DoLoad(l.name, l.additive);
}

bool Engine::DoLoad(const std::string& name, bool additive) {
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
        assets_->ReleaseUnused();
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
    for (size_t i = 0; i < objects_.size(); ++i) {
        GameObject* o = objects_[i].get();
        for (size_t k = 0; k < o->components_.size(); ++k)
            if (o->components_[k]->awoken_) o->components_[k]->OnApplicationQuit();
    }
    prefs_->Save();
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
    backend_->OpenURL(url);
}

long long Engine::Now() const {
    if (hasFixedNow_) return fixedNow_ + static_cast<long long>(realTime_);
    return static_cast<long long>(std::time(nullptr));
}

int Engine::ScreenWidth() const {
    return backend_->Width();
}
int Engine::ScreenHeight() const {
    return backend_->Height();
}

Camera* Engine::MainCamera() const {
    for (auto* c : cameras)
        if (c->GetGameObject().tag == "MainCamera" && c->IsActiveAndEnabled()) return c;
    return nullptr;
}

void Engine::Draw() {
    if (SDL_Renderer* r = backend_->Renderer()) renderer2d_->Draw(*this, r);
}

bool Engine::Screenshot(const std::string& path) {
    SDL_Renderer* r = backend_->Renderer();
    if (!r) return false;
    Draw();
    redraw_ = true;  // the renderer holds this picture now, not the one on the screen
    int w = ScreenWidth(), h = ScreenHeight();
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!shot) return false;
    bool ok = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ABGR8888, shot->pixels, shot->pitch) == 0 &&
              IMG_SavePNG(shot, path.c_str()) == 0;
    SDL_FreeSurface(shot);
    if (!ok) Debug::LogError("could not write screenshot " + path + ": " + SDL_GetError());
    return ok;
}

}  // namespace eng
