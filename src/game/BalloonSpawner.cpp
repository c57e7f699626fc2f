/*
 * Adds music, voice prompts, hidden displays in endless mode and an animated target to the game
 * inherited from BalloonController. Awake starts the music and Update repeats it. Start runs
 * StartGame and then notes the best score, which ShowGameOver compares with the final one.
 * Balloons find the controller through Main, while state changes and the choice of target are
 * handed to BalloonSpawning with this object's fields.
 */
#include "game/BalloonSpawner.h"

#include "core/ContantsScript.h"
#include "game/BalloonScript.h"
#include "game/BalloonSpawning.h"
#include "game/VoicePrompts.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/TweenManager.h"
#include "platform/runtime/TypeBuilder.h"

namespace {

// The new target pops in from a fifth of its size over a third of a second: long enough to catch the eye,
// short enough to be over before the next balloon is within reach.
constexpr float kTargetPopInFrom = 0.2f;
constexpr float kTargetPopInTime = 0.35f;

void Hide(eng::GameObject* o, const char* name) {
    if (o)
        o->SetActive(false);
    else
        eng::Debug::LogError(std::string("BalloonSpawner: no active object named \"") + name + "\" to hide");
}

}  // namespace

void BalloonSpawner::Describe(eng::TypeBuilder<BalloonSpawner>& t) {
    DescribeController(t);
    t.Field("bundleBtn", &BalloonSpawner::bundleBtn).Field("bgAudio", &BalloonSpawner::bgAudio);
}

bool BalloonSpawner::EndlessRules() {
    return ContantsScript::isEndlessMode;
}

// Looked up on each call, so no pointer outlives a camera. A main camera without this component
// also gives null, so callers have to check.
BalloonSpawner* BalloonSpawner::Main() {
    if (!eng::Engine::Exists()) return nullptr;
    eng::Camera* cam = eng::Engine::Instance().MainCamera();
    return cam ? cam->GetGameObject().GetComponent<BalloonSpawner>() : nullptr;
}

void BalloonSpawner::Awake() {
    setSound = GetGameObject().GetComponent<eng::AudioSource>();
    if (!setSound) {
        eng::Debug::LogError("BalloonSpawner on \"" + GetGameObject().name + "\": no AudioSource for the music");
        return;
    }
    setSound->PlayOneShot(bgAudio, 1);
}

void BalloonSpawner::Update() {
    // A missing or empty clip would "end" every frame; it is not started again and again.
    if (setSound && bgAudio && bgAudio->length > 0 && !setSound->IsPlaying()) setSound->PlayOneShot(bgAudio, 1);
}

void BalloonSpawner::Start() {
    if (ContantsScript::isEndlessMode) {
        auto& e = eng::Engine::Instance();
        Hide(e.Find("score-label"), "score-label");
        // Five objects share this name. Find passes over inactive objects, so hiding one lets the
        // next pass reach another.
        for (int i = 0; i < 5; ++i) Hide(e.Find("pots_0"), "pots_0");
        Hide(e.Find("LivesDisplay"), "LivesDisplay");
    }
    StartGame();
    // KeepBest raises maxScore during play, so the old best needs its own copy. With 50 here and a
    // final 70, maxScore is already 70, but 70 > 50 still tells a new best.
    bestAtStart = maxScore;
    if (!isChallangeMode) VoicePrompts::GameStarted();
}

void BalloonSpawner::ChangeGameState(GameStates state) {
    BalloonSpawning::ChangeState(currentState, state, *this, pause, currentOverlay);
}

void BalloonSpawner::ShowGameOver() {
    BalloonController::ShowGameOver();
    VoicePrompts::GameOver(score > bestAtStart);
}

void BalloonSpawner::ChangeBalloonToPop() {
    BalloonSpawning::PickTarget(balloon, balloonToPopGO.Get());
    PopInTarget();
    // The name is read back from the target, so PickTarget has to run first.
    if (eng::GameObject* target = balloonToPopGO.Get())
        if (auto* b = target->GetComponent<BalloonScript>()) VoicePrompts::TargetChanged(b->balloonName);
}

void BalloonSpawner::PopInTarget() {
    eng::GameObject* target = balloonToPopGO.Get();
    if (!target) return;
    // Taken once only: a change during a pop-in would read a half-grown scale. A scale of 1 read
    // at 0.2 would make the next pop-in start at 0.04.
    if (!targetScaleTaken_) {
        targetScale_ = target->localScale;
        targetScaleTaken_ = true;
    }
    // A pop-in still running would overwrite the small starting scale set next.
    eng::Tweens::Cancel(target);
    target->localScale = targetScale_ * kTargetPopInFrom;
    eng::Tweens::Scale(target, targetScale_, kTargetPopInTime, eng::Ease::OutBack);
}
