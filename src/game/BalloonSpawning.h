#pragma once
#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/runtime/Assets.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Log.h"

// The steps of a controller's game that need none of its fields, only what it hands them (BalloonController
// is the game itself): the pause and game-over state machine, the placement of new balloons just below the
// view, the challenge target, the forced match and scores that stop at the 32-bit limits.
class BalloonSpawning {
public:
    BalloonSpawning() = delete;

    // The state machine keyed on the recorded state; works on any enumeration with Playing, Paused and Over.
    // The controller schedules "ShowGameOver" on itself on the way to Over.
    template <class States>
    static void ChangeState(States& recorded, States requested, eng::Component& controller,
                            const eng::TemplatePtr& pause, eng::ObjectHandle& overlay) {
        eng::Debug::Log(StateName(static_cast<int>(requested)));
        auto& e = eng::Engine::Instance();
        if (recorded == States::Playing) {
            if (requested == States::Playing) {
                e.timeScale = 1;
            } else if (requested == States::Paused) {
                e.timeScale = 0;
                overlay = eng::ObjectHandle(e.Instantiate(pause, eng::Vec3(0), eng::Identity()));
            } else {
                controller.Invoke("ShowGameOver", 0);
            }
        } else if (recorded == States::Paused && requested == States::Playing) {
            if (eng::GameObject* o = overlay.Get()) e.Destroy(o);
            e.timeScale = 1;
        }
        recorded = requested;
    }

    // A simple balloon from one of the first `choices` templates (fewer when the list is shorter), at a
    // random x with its top edge on the bottom edge of the view; null when nothing could be made.
    static eng::GameObject* SpawnSimple(const std::vector<eng::TemplatePtr>& balloon, int choices);
    // A special balloon, 0.3 units further in from both edges; the right margin is that of balloon[entry].
    static void SpawnSpecial(const eng::TemplatePtr& templ, const std::vector<eng::TemplatePtr>& balloon,
                             size_t rightMarginEntry);
    // Challenge mode: from the third spawn after the last forced match on, a balloon that does not match the
    // target becomes one (sprite, burst and name), which restarts the count.
    static void ForceMatch(eng::GameObject* made, eng::GameObject* target, int& balloonCount);
    // Shows a random template as the challenge target and logs its name.
    static void PickTarget(const std::vector<eng::TemplatePtr>& balloon, eng::GameObject* target);
    static int SaturatingAdd(int a, int b);
    // Announces at the start of a game every template a controller may spawn, with the bursts and points its
    // pops leave: their pictures decode and instances are made ahead, so that no frame of play has to. The
    // boards (pause, game over) get a copy made ahead but no picture decoded: a board's picture is large and
    // decodes when the board first shows.
    static void Announce(const std::vector<eng::TemplatePtr>& balloon,
                         std::initializer_list<const eng::TemplatePtr*> specials,
                         std::initializer_list<const eng::TemplatePtr*> boards);

    // The special cadence of every 45 spawn ticks: moves the counter one tick and says what the tick brings.
    enum class Cadence { Simple, Bomb, TenPlus, Multiplier };
    static Cadence Tick(int& spawnCount);
    // A new best is written as soon as the score passes it, not at game over.
    static void KeepBest(int score, int& maxScore);
    static void DestroyTagged(const std::string& tag);

private:
    static const char* StateName(int state);
};
