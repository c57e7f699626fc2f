#include "core/Overlays.h"

#include <deque>
#include <string>
#include <vector>

#include "platform/runtime/Engine.h"

namespace Overlays {
namespace {

// The overlays that are scenes loaded on top; the interstitial is the engine's cover.
constexpr const char* kScenes[] = {"ParentalLock", "TaviAdsConfirm", "TaviFullScreenAd"};

struct Request {
    std::function<void()> show, dropped;
    int screen;  // the active scene it was asked for on
};

std::deque<Request>& Queue() {
    static std::deque<Request> queue;
    return queue;
}

// The engine whose scene loads and cleared covers drive Poll; a new engine (tests) gets its own subscription.
const eng::Engine* heard = nullptr;

bool IsOverlay(const std::string& scene) {
    for (const char* s : kScenes)
        if (scene == s) return true;
    return false;
}

}  // namespace

bool Up() {
    auto& e = eng::Engine::Instance();
    if (e.Cover()) return true;
    for (const char* s : kScenes)
        if (e.LoadPending(s)) return true;
    for (auto& o : e.Objects())
        if (!o->IsMarkedForDestroy() && IsOverlay(e.SceneNameOf(o->SceneId()))) return true;
    return false;
}

void Show(std::function<void()> show, std::function<void()> dropped) {
    auto& e = eng::Engine::Instance();
    if (!Up()) {
        show();
        return;
    }
    if (heard != &e) {
        heard = &e;
        e.OnSceneLoaded([](const std::string&) { Poll(); });
        e.OnCoverCleared([] { Poll(); });
    }
    Queue().push_back({std::move(show), std::move(dropped), e.ActiveSceneId()});
}

void Poll() {
    auto& queue = Queue();
    if (queue.empty() || !eng::Engine::Exists()) return;
    int screen = eng::Engine::Instance().ActiveSceneId();
    std::vector<std::function<void()>> dropped;
    std::erase_if(queue, [&](Request& r) {
        if (r.screen == screen) return false;
        if (r.dropped) dropped.push_back(std::move(r.dropped));
        return true;
    });
    for (auto& d : dropped) d();
    if (queue.empty() || Up()) return;
    auto show = std::move(queue.front().show);
    queue.pop_front();
    show();
}

int Waiting() {
    return static_cast<int>(Queue().size());
}

void Reset() {
    Queue().clear();
    heard = nullptr;
}

}  // namespace Overlays
