#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Engine.h"

// A headless engine, fresh for every test, on the real assets folder, with a temporary data folder, every
// registered process-wide flag at its start value and the log captured. It knows no game code: the engine's
// own tests link the engine library alone.
class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Replaces the engine (a restart of the app); the data folder stays.
    void Restart();
    // The same, on an off-screen screen of that many pixels (the default is 540 x 960).
    void Restart(int width, int height, bool drawEveryFrame = false);
    void Step(int frames = 1);
    // Frames go by until the work handed to the worker (unpackings, picture decodes) is done and taken; at
    // most 30 s of wall-clock time.
    bool StepThroughBackgroundWork();
    void StepSeconds(float seconds);
    // A press on the object's collider (or renderer, or UI rectangle) centre in one frame, the release in the next.
    void Tap(eng::GameObject* object);
    void Press(eng::GameObject* object);
    void Release(eng::GameObject* object);
    eng::Vec2 ViewportOf(eng::GameObject* object) const;
    // A camera tagged "MainCamera" (orthographic size 5) at z -10, as the game's scenes have it.
    eng::GameObject* MakeCamera();
    bool Logged(const std::string& line) const;
    int CountLogged(const std::string& line) const;
    // Loads a scene given as JSON text (or a scene file name) now.
    bool LoadJsonScene(const std::string& name, const std::string& json);

    eng::Engine& engine() { return *engine_; }
    std::unique_ptr<eng::Engine> engine_;
    std::string dataDir;
    std::vector<std::string> logs;
    float dt = 1.0f / 60.0f;
    long long nextFinger_ = 1;
};
