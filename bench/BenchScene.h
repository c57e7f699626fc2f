#pragma once
// Scenes and components shared by the benchmark programs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/Registration.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/TweenManager.h"

#ifndef SKYPOP_ASSET_DIR
#define SKYPOP_ASSET_DIR "assets"
#endif

// A component with an operation to schedule and to message, like the game's own.
class Ticker : public eng::Component {
    SKY_COMPONENT(Ticker)
public:
    static void Describe(eng::TypeBuilder<Ticker>& t) { t.Operation("MoveBalloon", &Ticker::MoveBalloon); }
    void MoveBalloon() { ++calls; }
    long long calls = 0;
};

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr float kFrame = 1.0f / 60.0f;

inline std::unique_ptr<eng::Engine> MakeEngine() {
    RegisterEverything();
    eng::Debug::SetEcho(false);
    eng::EngineOptions o;
    o.assetDir = SKYPOP_ASSET_DIR;
    return std::make_unique<eng::Engine>(std::move(o));
}

inline eng::GameObject* AddCamera(eng::Engine& e) {
    auto* cam = e.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->localPosition = {0, 0, -10};
    cam->AddComponent<eng::Camera>();
    return cam;
}

inline eng::SpritePtr UnitSprite() {
    auto s = std::make_shared<eng::Sprite>();
    s->texture = std::make_shared<eng::Texture>();
    s->rect = {0, 0, 384, 384};
    return s;
}

// count objects in view, each with a sprite, a ticker on a 0.25 s repeating schedule, and two endless tweens
// (a move and a fade), the way a screen full of balloons keeps the engine busy.
inline void AddBusyObjects(eng::Engine& e, int count, bool tweensAndSchedules = true) {
    auto sprite = UnitSprite();
    for (int i = 0; i < count; ++i) {
        auto* o = e.CreateObject("Balloon");
        o->tag = "balloon";
        o->localPosition = {static_cast<float>(i % 5) - 2.0f, static_cast<float>(i % 9) - 4.0f, 0};
        o->AddComponent<eng::SpriteRenderer>()->sprite = sprite;
        auto* t = o->AddComponent<Ticker>();
        if (!tweensAndSchedules) continue;
        t->InvokeRepeating("MoveBalloon", 0.25f, 0.25f);
        eng::Tweens::Move(o, o->localPosition + eng::Vec3(0, 1000, 0), 1e6f);
        eng::Tweens::Alpha(o, 0, 1e6f);
    }
}

// Runs body once an iteration and reports the mean time of one as a percentage of a 60 Hz frame (16.7 ms).
template <class Body>
void RunFrames(benchmark::State& state, Body body) {
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) body();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["pct_of_16.7ms"] = seconds / static_cast<double>(state.iterations()) / kFrameSeconds * 100;
}
