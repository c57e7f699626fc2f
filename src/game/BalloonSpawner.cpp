#include "game/BalloonSpawner.h"

#include "core/ContantsScript.h"
#include "core/PrefKeys.h"
#include "core/SetDifficulty.h"
#include "game/BalloonScript.h"
#include "game/BalloonSpawning.h"
#include "game/VoicePrompts.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/TweenManager.h"
#include "platform/runtime/TypeBuilder.h"
#include "platform/services/Preferences.h"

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
    t.State("score", &BalloonSpawner::score)
        .State("lives", &BalloonSpawner::lives)
        .State("maxScore", &BalloonSpawner::maxScore)
        .Field("balloon", &BalloonSpawner::balloon)
        .Field("smBalloon", &BalloonSpawner::smBalloon)
        .Field("plusTenBalloon", &BalloonSpawner::plusTenBalloon)
        .Field("bombBalloon", &BalloonSpawner::bombBalloon)
        .Field("interval", &BalloonSpawner::interval)
        .Field("tenPlusInterval", &BalloonSpawner::tenPlusInterval)
        .Field("smInterval", &BalloonSpawner::smInterval)
        .Field("bombInterval", &BalloonSpawner::bombInterval)
        .Field("gameOver", &BalloonSpawner::gameOver)
        .Field("pause", &BalloonSpawner::pause)
        .State("currentOverlay", &BalloonSpawner::currentOverlay)
        .State("scoreDisplay", &BalloonSpawner::scoreDisplay)
        .State("livesDisplay", &BalloonSpawner::livesDisplay)
        .Field("balloonToPopGO", &BalloonSpawner::balloonToPopGO)
        .Field("targetBalloonTxt", &BalloonSpawner::targetBalloonTxt)
        .State("balloonCount", &BalloonSpawner::balloonCount)
        .State("spawnCount", &BalloonSpawner::spawnCount)
        .Field("bundleBtn", &BalloonSpawner::bundleBtn)
        .Field("bgAudio", &BalloonSpawner::bgAudio)
        .Operation("SpawnBalloon", &BalloonSpawner::SpawnBalloon)
        .Operation("ShowGameOver", &BalloonSpawner::ShowGameOver)
        .Operation("AddScore", &BalloonSpawner::AddScore)
        .Operation("AddLives", &BalloonSpawner::AddLives)
        .Operation("SetMusicState", &BalloonSpawner::SetMusicState)
        .Operation("ChangeBalloonToPop", &BalloonSpawner::ChangeBalloonToPop);
}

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
    auto& e = eng::Engine::Instance();
    if (ContantsScript::isEndlessMode) {
        Hide(e.Find("score-label"), "score-label");
        for (int i = 0; i < 5; ++i) Hide(e.Find("pots_0"), "pots_0");
        Hide(e.Find("LivesDisplay"), "LivesDisplay");
    }
    if (isChallangeMode) {
        ChangeBalloonToPop();
    } else {
        if (eng::GameObject* o = balloonToPopGO.Get()) o->SetActive(false);
        if (eng::GameObject* o = targetBalloonTxt.Get()) o->SetActive(false);
    }
    interval = SetDifficulty::interval;
    BalloonSpawning::Announce(balloon, {&smBalloon, &plusTenBalloon, &bombBalloon}, {&gameOver, &pause});
    scoreDisplay = e.FindWithTag("scoreDisplay");
    livesDisplay = e.FindWithTag("livesDisplay");
    ResetGame();
    if (!isChallangeMode) VoicePrompts::GameStarted();
}

void BalloonSpawner::ResetGame() {
    score = 0;
    lives = 3;
    maxScore = eng::PlayerPrefs::GetInt(PrefKeys::MaxScore, 0);
    bestAtStart = maxScore;
    RefreshDisplays();
    DestroyObjectsWithTag("balloon");
    InvokeRepeating("SpawnBalloon", 1, interval);
    ChangeGameState(GameStates::Playing);
}

void BalloonSpawner::ChangeGameState(GameStates state) {
    BalloonSpawning::ChangeState(currentState, state, *this, pause, currentOverlay);
}

void BalloonSpawner::ShowGameOver() {
    DestroyObjectsWithTag("balloon");
    currentOverlay = eng::Engine::Instance().Instantiate(gameOver, eng::Vec3(0), eng::Identity());
    VoicePrompts::GameOver(score > bestAtStart);
}

void BalloonSpawner::SpawnBalloon() {
    if (currentState != GameStates::Playing) return;
    // A special balloon takes the place of that tick's simple one; challenge games never bring one.
    switch (isChallangeMode ? BalloonSpawning::Cadence::Simple : BalloonSpawning::Tick(spawnCount)) {
        case BalloonSpawning::Cadence::Bomb:
            SpawnBombBalloon();
            break;
        case BalloonSpawning::Cadence::TenPlus:
            SpawnTenPlusBalloon();
            break;
        case BalloonSpawning::Cadence::Multiplier:
            SpawnSMBalloon();
            break;
        case BalloonSpawning::Cadence::Simple:
            SpawnSimpleBalloon();
            break;
    }
}

void BalloonSpawner::AddScore(int newScore) {
    score = BalloonSpawning::SaturatingAdd(score, newScore);
    RefreshDisplays();
    BalloonSpawning::KeepBest(score, maxScore);
}

void BalloonSpawner::AddLives(int newLives) {
    lives = BalloonSpawning::SaturatingAdd(lives, newLives);
    if (lives == 0 && !ContantsScript::isEndlessMode) ChangeGameState(GameStates::Over);
    RefreshDisplays();
}

void BalloonSpawner::RefreshDisplays() {
    if (ContantsScript::isEndlessMode) return;
    auto& e = eng::Engine::Instance();
    e.SendMessage(scoreDisplay.Get(), "SetScore", score);
    e.SendMessage(livesDisplay.Get(), "SetLives", lives);
}

void BalloonSpawner::DestroyObjectsWithTag(const std::string& tag) {
    BalloonSpawning::DestroyTagged(tag);
}

void BalloonSpawner::SetMusicState(bool state) {
    if (auto* source = GetGameObject().GetComponent<eng::AudioSource>()) source->SetVolume(state ? 1.0f : 0.0f);
}

void BalloonSpawner::ChangeBalloonToPop() {
    BalloonSpawning::PickTarget(balloon, balloonToPopGO.Get());
    PopInTarget();
    if (eng::GameObject* target = balloonToPopGO.Get())
        if (auto* b = target->GetComponent<BalloonScript>()) VoicePrompts::TargetChanged(b->balloonName);
}

void BalloonSpawner::PopInTarget() {
    eng::GameObject* target = balloonToPopGO.Get();
    if (!target) return;
    if (!targetScaleTaken_) {
        targetScale_ = target->localScale;
        targetScaleTaken_ = true;
    }
    eng::Tweens::Cancel(target);
    target->localScale = targetScale_ * kTargetPopInFrom;
    eng::Tweens::Scale(target, targetScale_, kTargetPopInTime, eng::Ease::OutBack);
}

void BalloonSpawner::SpawnSimpleBalloon() {
    // The last template is never drawn here; it only shows as a challenge target (or a forced match).
    eng::GameObject* made = BalloonSpawning::SpawnSimple(balloon, static_cast<int>(balloon.size()) - 1);
    if (made && isChallangeMode) BalloonSpawning::ForceMatch(made, balloonToPopGO.Get(), balloonCount);
}

void BalloonSpawner::SpawnBombBalloon() {
    BalloonSpawning::SpawnSpecial(bombBalloon, balloon, 3);
}
void BalloonSpawner::SpawnTenPlusBalloon() {
    BalloonSpawning::SpawnSpecial(plusTenBalloon, balloon, 1);
}
void BalloonSpawner::SpawnSMBalloon() {
    BalloonSpawning::SpawnSpecial(smBalloon, balloon, 2);
}
