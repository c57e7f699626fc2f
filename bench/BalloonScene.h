#pragma once
// The gameplay scene's look with many balloons in flight, shared by the balloon and drawing benchmarks.
#include <memory>
#include <string>
#include <vector>

#include "BenchScene.h"
#include "game/BalloonScript.h"
#include "platform/backend/Backend.h"
#include "platform/render/AssetStore.h"
#include "platform/runtime/Random.h"

// The gameplay scene's look without its controller: sky, clouds and the score row ride on the camera, which
// climbs as fast as the balloons do, so that every balloon stays in view for as long as the benchmark runs.
// The balloon kinds are placed inactive: that loads their templates the way the game's scene does.
inline const char* kScene = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}],
   "children": [
     {"name": "Sky", "position": [0, 0, 10], "components": [
       {"type": "SpriteRenderer", "sprite": "sprites/sky.png", "sortingOrder": -100}]},
     {"name": "Cloud", "position": [-1.2, 3, 10], "components": [
       {"type": "SpriteRenderer", "sprite": "sprites/cloud-1.png", "sortingOrder": -50}]},
     {"name": "Cloud 2", "position": [1.6, 1, 10], "scale": [0.8, 0.8, 1], "components": [
       {"type": "SpriteRenderer", "sprite": "sprites/cloud-2.png", "sortingOrder": -50}]},
     {"name": "Score", "position": [-2.38, 4.45, 10], "scale": [0.9, 0.9, 1], "components": [
       {"type": "SpriteRenderer", "sprite": "sprites/icon-score.png", "sortingOrder": 40}]},
     {"name": "Lives", "position": [1.85, 4.45, 10], "scale": [0.9, 0.9, 1], "components": [
       {"type": "SpriteRenderer", "sprite": "sprites/heart-full.png", "sortingOrder": 40}]}]},
  {"name": "AudioEmitter", "tag": "audioEmitter", "components": [{"type": "AudioSource"}]},
  {"template": "templates/balloons/red-heart.json", "active": false},
  {"template": "templates/balloons/orange-star.json", "active": false},
  {"template": "templates/balloons/yellow-smile.json", "active": false},
  {"template": "templates/balloons/green-stripes.json", "active": false},
  {"template": "templates/balloons/blue-dots.json", "active": false},
  {"template": "templates/balloons/purple-moon.json", "active": false}
]})";

inline const char* kKinds[] = {"red-heart", "orange-star", "yellow-smile", "green-stripes", "blue-dots", "purple-moon"};

// A hop (0.5 s) and its wait (0.5 s) take 60 or 61 frames at 60 Hz, as the wait's end falls between frames:
// the camera climbs one unit in about that time. Runs are kept to 10 s of play (600 frames) so that the small
// difference between the balloons' pace and the camera's never carries a balloon out of the view.
inline constexpr float kClimb = 1.0f / 60.5f;
inline constexpr int kFrames = 600;

struct Game {
    std::unique_ptr<eng::Engine> engine;
    eng::GameObject* camera = nullptr;
    void Frame() {
        camera->localPosition.y += kClimb;
        engine->Step(kFrame);
    }
    int InFlight() const { return static_cast<int>(engine->FindGameObjectsWithTag("balloon").size()); }
};

inline Game MakeGame(int balloons, std::unique_ptr<eng::Backend> backend) {
    RegisterEverything();
    eng::Debug::SetEcho(false);
    eng::Random::Seed(1);
    eng::EngineOptions o;
    o.assetDir = SKYPOP_ASSET_DIR;
    o.backend = std::move(backend);
    Game g{std::make_unique<eng::Engine>(std::move(o))};
    g.engine->AddScene("Bench", nlohmann::json::parse(kScene));
    g.engine->LoadSceneNow("Bench");
    g.camera = g.engine->Find("Main Camera");
    std::vector<eng::TemplatePtr> kinds;
    for (const char* k : kKinds)
        kinds.push_back(g.engine->GetAssets().templates[std::string("templates/balloons/") + k + ".json"]);
    // Balloons join over the first second, so that their hops and waits are spread over the frames.
    for (int i = 0; i < balloons; ++i) {
        eng::Vec3 at(eng::Random::Range(-2.3f, 2.3f), g.camera->localPosition.y + eng::Random::Range(-4.2f, 3.2f), 0);
        g.engine->Instantiate(kinds[static_cast<size_t>(i) % kinds.size()], at, eng::Identity());
        if (i % 4 == 3) g.Frame();
    }
    for (int i = 0; i < 120; ++i) g.Frame();
    return g;
}
