#include "game/BalloonSpawnerEndless.h"

#include "core/PrefKeys.h"
#include "core/SetDifficulty.h"
#include "game/BalloonSpawning.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/TypeBuilder.h"
#include "platform/services/AudioSource.h"
#include "platform/services/Preferences.h"

void BalloonSpawnerEndless::Describe(eng::TypeBuilder<BalloonSpawnerEndless>& t) {
    t.State("score", &BalloonSpawnerEndless::score)
        .State("lives", &BalloonSpawnerEndless::lives)
        .State("maxScore", &BalloonSpawnerEndless::maxScore)
        .Field("balloon", &BalloonSpawnerEndless::balloon)
        .Field("smBalloon", &BalloonSpawnerEndless::smBalloon)
        .Field("plusTenBalloon", &BalloonSpawnerEndless::plusTenBalloon)
        .Field("bombBalloon", &BalloonSpawnerEndless::bombBalloon)
        .Field("interval", &BalloonSpawnerEndless::interval)
        .Field("tenPlusInterval", &BalloonSpawnerEndless::tenPlusInterval)
        .Field("smInterval", &BalloonSpawnerEndless::smInterval)
        .Field("bombInterval", &BalloonSpawnerEndless::bombInterval)
        .Field("gameOver", &BalloonSpawnerEndless::gameOver)
        .Field("pause", &BalloonSpawnerEndless::pause)
        .State("currentOverlay", &BalloonSpawnerEndless::currentOverlay)
        .State("scoreDisplay", &BalloonSpawnerEndless::scoreDisplay)
        .State("livesDisplay", &BalloonSpawnerEndless::livesDisplay)
        .Field("balloonToPopGO", &BalloonSpawnerEndless::balloonToPopGO)
        .Field("targetBalloonTxt", &BalloonSpawnerEndless::targetBalloonTxt)
        .State("balloonCount", &BalloonSpawnerEndless::balloonCount)
        .State("spawnCount", &BalloonSpawnerEndless::spawnCount)
        .Operation("SpawnBalloon", &BalloonSpawnerEndless::SpawnBalloon)
        .Operation("ShowGameOver", &BalloonSpawnerEndless::ShowGameOver)
        .Operation("AddScore", &BalloonSpawnerEndless::AddScore)
        .Operation("AddLives", &BalloonSpawnerEndless::AddLives)
        .Operation("SetMusicState", &BalloonSpawnerEndless::SetMusicState)
        .Operation("ChangeBalloonToPop", &BalloonSpawnerEndless::ChangeBalloonToPop);
}

void BalloonSpawnerEndless::Start() {
    if (isChallangeMode) {
        ChangeBalloonToPop();
    } else {
        if (eng::GameObject* o = balloonToPopGO.Get()) o->SetActive(false);
        if (eng::GameObject* o = targetBalloonTxt.Get()) o->SetActive(false);
    }
    interval = SetDifficulty::interval;
    BalloonSpawning::Announce(balloon, {&smBalloon, &plusTenBalloon, &bombBalloon}, {&gameOver, &pause});
    auto& e = eng::Engine::Instance();
    scoreDisplay = eng::ObjectHandle(e.FindWithTag("scoreDisplay"));
    livesDisplay = eng::ObjectHandle(e.FindWithTag("livesDisplay"));
    ResetGame();
}

void BalloonSpawnerEndless::ResetGame() {
    score = 0;
    lives = 3;
    maxScore = eng::PlayerPrefs::GetInt(PrefKeys::MaxScore, 0);
    RefreshDisplays();
    DestroyObjectsWithTag("balloon");
    InvokeRepeating("SpawnBalloon", 1, interval);
    ChangeGameState(GameStates::Playing);
}

void BalloonSpawnerEndless::ChangeGameState(GameStates state) {
    BalloonSpawning::ChangeState(currentState, state, *this, pause, currentOverlay);
}

void BalloonSpawnerEndless::ShowGameOver() {
    DestroyObjectsWithTag("balloon");
    currentOverlay = eng::ObjectHandle(eng::Engine::Instance().Instantiate(gameOver, eng::Vec3(0), eng::Identity()));
}

void BalloonSpawnerEndless::SpawnBalloon() {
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

void BalloonSpawnerEndless::AddScore(int newScore) {
    score = BalloonSpawning::SaturatingAdd(score, newScore);
    RefreshDisplays();
    BalloonSpawning::KeepBest(score, maxScore);
}

void BalloonSpawnerEndless::AddLives(int newLives) {
    lives = BalloonSpawning::SaturatingAdd(lives, newLives);
    if (lives == 0) ChangeGameState(GameStates::Over);
    RefreshDisplays();
}

void BalloonSpawnerEndless::RefreshDisplays() {
    auto& e = eng::Engine::Instance();
    e.SendMessage(scoreDisplay.Get(), "SetScore", score);
    e.SendMessage(livesDisplay.Get(), "SetLives", lives);
}

void BalloonSpawnerEndless::DestroyObjectsWithTag(const std::string& tag) {
    BalloonSpawning::DestroyTagged(tag);
}

void BalloonSpawnerEndless::SetMusicState(bool state) {
    if (auto* source = GetGameObject().GetComponent<eng::AudioSource>()) source->SetVolume(state ? 1.0f : 0.0f);
}

void BalloonSpawnerEndless::ChangeBalloonToPop() {
    BalloonSpawning::PickTarget(balloon, balloonToPopGO.Get());
}

void BalloonSpawnerEndless::SpawnSimpleBalloon() {
    // Always from the first four kinds, however many the scene lists.
    eng::GameObject* made = BalloonSpawning::SpawnSimple(balloon, 4);
    if (made && isChallangeMode) BalloonSpawning::ForceMatch(made, balloonToPopGO.Get(), balloonCount);
}

void BalloonSpawnerEndless::SpawnBombBalloon() {
    BalloonSpawning::SpawnSpecial(bombBalloon, balloon, 3);
}
void BalloonSpawnerEndless::SpawnTenPlusBalloon() {
    BalloonSpawning::SpawnSpecial(plusTenBalloon, balloon, 1);
}
void BalloonSpawnerEndless::SpawnSMBalloon() {
    BalloonSpawning::SpawnSpecial(smBalloon, balloon, 2);
}
