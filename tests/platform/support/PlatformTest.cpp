/*
 * Runs a headless engine one fixed-length frame at a time and feeds it touches aimed at objects.
 * SetUp resets the process-wide state and captures the log before the first engine starts, and
 * TearDown undoes this after the engine is gone, so lines from startup and shutdown are recorded
 * too. Input is injected first and takes effect in the step that follows.
 */
#include "platform/support/PlatformTest.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/backend/HeadlessBackend.h"
#include "platform/host/EngineComponents.h"
#include "platform/input/BoxCollider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/UIRect.h"
#include "platform/runtime/BackgroundWork.h"
#include "platform/runtime/Flags.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Random.h"

#ifndef SKYPOP_ASSET_DIR
#define SKYPOP_ASSET_DIR "assets"
#endif

void PlatformTest::SetUp() {
    eng::RegisterEngineComponents();
    eng::Flags::ResetAll();
    eng::Random::Seed(12345);
    char tmpl[] = "/tmp/skypop-test-XXXXXX";
    char* dir = mkdtemp(tmpl);
    ASSERT_NE(dir, nullptr);
    dataDir = dir;
    // The variable's presence is what counts, so even an empty value turns the echo on.
    eng::Debug::SetEcho(std::getenv("SKYPOP_TEST_LOG") != nullptr);
    // The sink holds a pointer to this fixture, so TearDown has to remove it before the fixture
    // dies.
    eng::Debug::SetSink([this](const std::string& line) { logs.push_back(line); });
    Restart();
}

void PlatformTest::Restart() {
    Restart(540, 960);
}

void PlatformTest::Restart(int width, int height, bool drawEveryFrame) {
    // The old engine must be gone before the new one is built; assigning alone would leave both
    // alive during construction.
    engine_.reset();
    eng::EngineOptions o;
    o.assetDir = SKYPOP_ASSET_DIR;
    o.dataDir = dataDir;
    o.backend = std::make_unique<eng::HeadlessBackend>(width, height, drawEveryFrame);
    engine_ = std::make_unique<eng::Engine>(std::move(o));
}

void PlatformTest::TearDown() {
    engine_.reset();
    eng::Debug::SetSink(nullptr);
    eng::Debug::SetEcho(true);
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    eng::Flags::ResetAll();
}

void PlatformTest::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        // Finished jobs are collected first, so the frame that follows already sees their results.
        eng::BackgroundWork::CollectFinished();
        engine_->Step(dt);
    }
}

bool PlatformTest::StepThroughBackgroundWork() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    do {
        Step();
        if (eng::BackgroundWork::Pending() == 0) {
            Step();  // the frame that takes what the last job left
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

void PlatformTest::StepSeconds(float seconds) {
    // Rounds to the nearest frame: 0.5 s is 30 frames, and under half a frame is none.
    int n = static_cast<int>(std::lround(seconds / dt));
    Step(n);
}

eng::Vec2 PlatformTest::ViewportOf(eng::GameObject* o) const {
    auto* cam = engine_->MainCamera();
    if (!o) return {0.5f, 0.5f};
    auto* collider = o->GetComponent<eng::BoxCollider2D>();
    auto* renderer = o->GetComponent<eng::SpriteRenderer>();
    // A UI rectangle is used only if there is neither collider nor renderer, and needs no camera.
    // On a 540-pixel-wide screen, x 100 and width 80 give 140 / 540, about 0.26.
    if (auto* ui = o->GetComponent<eng::UIRect>(); ui && !collider && !renderer) {
        eng::Rect r = ui->ScreenRect();
        return {(r.x + r.width / 2) / static_cast<float>(engine_->ScreenWidth()),
                (r.y + r.height / 2) / static_cast<float>(engine_->ScreenHeight())};
    }
    if (!cam) return {0.5f, 0.5f};
    eng::Vec3 centre = o->Position();
    if (collider)
        centre = collider->WorldBounds().Center();
    else if (renderer)
        centre = renderer->GetBounds().Center();
    return eng::Vec2(cam->WorldToViewportPoint(centre));
}

void PlatformTest::Press(eng::GameObject* o) {
    engine_->Inject({nextFinger_, ViewportOf(o), true});
    Step();
}

void PlatformTest::Release(eng::GameObject* o) {
    // The finger number advances on release, so a press and its release share one and the next
    // touch gets a new one.
    engine_->Inject({nextFinger_++, ViewportOf(o), false});
    Step();
}

void PlatformTest::Tap(eng::GameObject* o) {
    // Computed once, so the release lands on the same point even if the press moves or destroys
    // the object.
    eng::Vec2 v = ViewportOf(o);
    engine_->Inject({nextFinger_, v, true});
    Step();
    engine_->Inject({nextFinger_++, v, false});
    Step();
}

eng::GameObject* PlatformTest::MakeCamera() {
    auto* cam = engine_->CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->localPosition = {0, 0, -10};
    cam->AddComponent<eng::Camera>();
    return cam;
}

bool PlatformTest::Logged(const std::string& line) const {
    return CountLogged(line) > 0;
}

// Compares whole lines, not parts of them, and counts across restarts because the log is kept.
int PlatformTest::CountLogged(const std::string& line) const {
    int n = 0;
    for (auto& l : logs)
        if (l == line) ++n;
    return n;
}

bool PlatformTest::LoadJsonScene(const std::string& name, const std::string& json) {
    // Malformed JSON throws here, before any scene is added.
    engine_->AddScene(name, nlohmann::json::parse(json));
    return engine_->LoadSceneNow(name);
}
