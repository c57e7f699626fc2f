/*
 * Provides the steps of a controller's game as static functions that store nothing between calls:
 * counters, best score and target come in as arguments and are changed in place. Spawning measures
 * a template before making it, so that the balloon can be placed by its size relative to the view.
 * PickTarget writes a sprite, burst and name onto the target, and ForceMatch copies those same
 * three onto a balloon. Missing templates or a missing camera lead to a log line and no balloon.
 */
#include "game/BalloonSpawning.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/PrefKeys.h"
#include "game/BalloonScript.h"
#include "game/TemplateInfo.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Random.h"
#include "platform/services/Preferences.h"

namespace {

// World coordinates, meaningful only after Edges has returned true.
struct ViewEdges {
    float left, right, bottom;
};

bool Edges(ViewEdges& out) {
    eng::Camera* cam = eng::Camera::Main();
    if (!cam) {
        eng::Debug::LogOnce("no main camera: no balloon can be placed");
        return false;
    }
    out.left = cam->ViewportToWorldPoint({0, 0, 0}).x;
    out.right = cam->ViewportToWorldPoint({1, 0, 0}).x;
    out.bottom = cam->ViewportToWorldPoint({0, 0, 0}).y;
    return true;
}

}  // namespace

// ChangeState casts its enumeration to int, so each enumeration used with it must number Playing,
// Paused and Over as 0, 1 and 2 for the log to be right.
const char* BalloonSpawning::StateName(int state) {
    switch (state) {
        case 0:
            return "Playing";
        case 1:
            return "Paused";
        case 2:
            return "Over";
    }
    return "Unknown";
}

namespace {
// Instances made ahead of each kind: more than the screen holds of one kind at a time in a usual game (a
// rarer crowd makes the odd one more when it comes).
constexpr int kSparesPerKind = 6;
}  // namespace

void BalloonSpawning::Announce(const std::vector<eng::TemplatePtr>& balloon,
                               std::initializer_list<const eng::TemplatePtr*> specials,
                               std::initializer_list<const eng::TemplatePtr*> boards) {
    auto& e = eng::Engine::Instance();
    auto announce = [&e](const eng::TemplatePtr& t) {
        // An empty entry is skipped whole, since its burst and points are read from the template
        // itself.
        if (!t) return;
        e.WarmUp(t, kSparesPerKind);
        e.WarmUp(TemplateInfo::TemplateField(t, "BalloonScript", "explosion"), kSparesPerKind);
        e.WarmUp(TemplateInfo::TemplateField(t, "BalloonScript", "point"), kSparesPerKind);
    };
    for (const auto& t : balloon) announce(t);
    for (const eng::TemplatePtr* t : specials) announce(*t);
    for (const eng::TemplatePtr* t : boards) e.MakeAhead(*t, 1);
}

eng::GameObject* BalloonSpawning::SpawnSimple(const std::vector<eng::TemplatePtr>& balloon, int choices) {
    // The shorter of the two limits wins: 4 choices from 3 templates give 3. BalloonSpawner passes
    // the list size less one, so an empty list arrives as -1 and is caught by the test below.
    int n = std::min(choices, static_cast<int>(balloon.size()));
    ViewEdges v{};
    if (n <= 0) {
        eng::Debug::LogOnce("no balloon templates to spawn");
        return nullptr;
    }
    if (!Edges(v)) return nullptr;
    const eng::TemplatePtr& pick = balloon[static_cast<size_t>(eng::Random::Range(0, n))];
    eng::Vec2 size = TemplateInfo::Size(pick);
    // The left margin is half the picked balloon's width, the right one half the first template's.
    // With edges -3 and 3, a pick 1 wide and a first template 1.2 wide, x runs from -2.5 to 2.4.
    float x = eng::Random::Range(v.left + size.x / 2, v.right - TemplateInfo::Size(balloon[0]).x / 2);
    // Half a height below the edge: with the bottom at -5 and a height of 1.4, the centre is at
    // -5.7 and the top at -5.
    float y = v.bottom - size.y / 2;
    return eng::Engine::Instance().Instantiate(pick, eng::Vec3(x, y, 0), eng::Identity());
}

void BalloonSpawning::SpawnSpecial(const eng::TemplatePtr& templ, const std::vector<eng::TemplatePtr>& balloon,
                                   size_t rightMarginEntry) {
    ViewEdges v{};
    if (!templ) {
        eng::Debug::LogOnce("a special balloon template is missing");
        return;
    }
    if (!Edges(v)) return;
    eng::Vec2 size = TemplateInfo::Size(templ);
    // The balloon's own width stands in when the list is too short to hold the requested entry.
    float rightWidth = size.x;
    if (rightMarginEntry < balloon.size())
        rightWidth = TemplateInfo::Size(balloon[rightMarginEntry]).x;
    else
        eng::Debug::LogOnce("a game controller needs at least four balloon templates");
    // With edges -3 and 3 and both widths 1, x runs from -2.2 to 2.2.
    float x = eng::Random::Range(v.left + 0.3f + size.x / 2, v.right - 0.3f - rightWidth / 2);
    float y = v.bottom - size.y / 2;
    eng::Engine::Instance().Instantiate(templ, eng::Vec3(x, y, 0), eng::Identity());
}

void BalloonSpawning::ForceMatch(eng::GameObject* made, eng::GameObject* targetObject, int& balloonCount) {
    auto* script = made ? made->GetComponent<BalloonScript>() : nullptr;
    auto* target = targetObject ? targetObject->GetComponent<BalloonScript>() : nullptr;
    // From 0, two calls bring the count to 2, and the third forces a match if the names differ. A
    // balloon that matches by itself does not reset the count, so the next one that differs is
    // changed at once.
    if (balloonCount >= 2 && script && target && script->balloonName != target->balloonName) {
        auto* mine = made->GetComponent<eng::SpriteRenderer>();
        auto* shown = targetObject->GetComponent<eng::SpriteRenderer>();
        if (mine && shown) mine->sprite = shown->sprite;
        // Only this instance changes, not its template. Its category stays its own, so a forced
        // match scores as the kind it was made from.
        script->explosion = target->explosion;
        script->balloonName = target->balloonName;
        balloonCount = 0;
    } else {
        ++balloonCount;
    }
}

void BalloonSpawning::PickTarget(const std::vector<eng::TemplatePtr>& balloon, eng::GameObject* target) {
    if (balloon.empty()) {
        eng::Debug::LogError("no balloon templates to pick a challenge target from");
        return;
    }
    // Drawn from the whole list, so the current target's kind can come up again.
    const eng::TemplatePtr& pick =
        balloon[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(balloon.size())))];
    std::string name = TemplateInfo::StringField(pick, "BalloonScript", "balloonName");
    // Without a target object the pick is only logged.
    if (target) {
        if (auto* r = target->GetComponent<eng::SpriteRenderer>()) r->sprite = TemplateInfo::Sprite(pick);
        if (auto* b = target->GetComponent<BalloonScript>()) {
            b->explosion = TemplateInfo::TemplateField(pick, "BalloonScript", "explosion");
            // OnMouseDown and ForceMatch compare this name, so it must come from the same template
            // as the sprite.
            b->balloonName = name;
        }
    }
    eng::Debug::Log("Balloon To Pop " + name);
}

int BalloonSpawning::SaturatingAdd(int a, int b) {
    // Added in 64 bits, because a signed int overflow is undefined. Doubling 1,500,000,000 gives
    // 3,000,000,000, which is held at 2,147,483,647.
    int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

BalloonSpawning::Cadence BalloonSpawning::Tick(int& spawnCount) {
    int c = spawnCount;
    spawnCount = c + 1;
    // Tests the count before this tick. Starting from 0, the 15th call brings a bomb, the 30th a
    // ten-plus and the 45th a multiplier.
    switch (c) {
        case 44:
            // Replaces the value stored above, so the next call begins a new round of 45.
            spawnCount = 0;
            return Cadence::Multiplier;
        case 29:
            return Cadence::TenPlus;
        case 14:
            return Cadence::Bomb;
        default:
            return Cadence::Simple;
    }
}

void BalloonSpawning::KeepBest(int score, int& maxScore) {
    // An equal score is no new best and causes no write.
    if (score <= maxScore) return;
    maxScore = score;
    eng::PlayerPrefs::SetInt(PrefKeys::MaxScore, score);
}

// Needs an exact tag, and leaves objects that are inactive in the hierarchy alone.
void BalloonSpawning::DestroyTagged(const std::string& tag) {
    // Templates are files, not scene objects, so the first balloon template is never among these.
    auto& e = eng::Engine::Instance();
    // Walked in place rather than gathered into a list: destroying only marks, so the list does not change.
    for (const auto& o : e.Objects())
        if (o->tag == tag && o->ActiveInHierarchy()) e.Destroy(o.get());
}
