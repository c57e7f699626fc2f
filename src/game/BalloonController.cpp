/*
 * Runs a balloon game for two controller classes from one body of code, reaching what differs
 * between them through Self at compile time. StartGame prepares the templates and displays, then
 * ResetGame sets the counters and schedules SpawnBalloon by name. Each tick spawns one kind of
 * balloon while the state is Playing. AddScore and AddLives change the counters and pass them to
 * the displays, and the last life moves the controller to its Over state.
 */
#include "game/BalloonController.h"

#include <type_traits>

#include "core/PrefKeys.h"
#include "core/SetDifficulty.h"
#include "game/BalloonSpawner.h"
#include "game/BalloonSpawnerEndless.h"
#include "game/BalloonSpawning.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/TypeBuilder.h"
#include "platform/services/AudioSource.h"
#include "platform/services/Preferences.h"

namespace {

// The registry takes members of the controller class itself; these are declared one class up.
template <class Self, class F>
F Self::*Own(F BalloonController<Self>::*member) {
    // A pointer to a base class member converts implicitly to one of the derived class, so no cast
    // is needed.
    return member;
}

// Takes the state type from the controller's own currentState, so Playing and Over resolve
// separately for each controller.
template <class Self>
using StatesOf = std::remove_cv_t<decltype(Self::currentState)>;

}  // namespace

template <class Self>
void BalloonController<Self>::DescribeController(eng::TypeBuilder<Self>& t) {
    using C = BalloonController<Self>;
    // The name "SpawnBalloon" must stay the same as the one ResetGame schedules. The word template
    // before Operation<int> is needed because the builder's type depends on Self.
    t.State("score", Own<Self>(&C::score))
        .State("lives", Own<Self>(&C::lives))
        .State("maxScore", Own<Self>(&C::maxScore))
        .Field("balloon", Own<Self>(&C::balloon))
        .Field("smBalloon", Own<Self>(&C::smBalloon))
        .Field("plusTenBalloon", Own<Self>(&C::plusTenBalloon))
        .Field("bombBalloon", Own<Self>(&C::bombBalloon))
        .Field("interval", Own<Self>(&C::interval))
        .Field("tenPlusInterval", Own<Self>(&C::tenPlusInterval))
        .Field("smInterval", Own<Self>(&C::smInterval))
        .Field("bombInterval", Own<Self>(&C::bombInterval))
        .Field("gameOver", Own<Self>(&C::gameOver))
        .Field("pause", Own<Self>(&C::pause))
        .State("currentOverlay", Own<Self>(&C::currentOverlay))
        .State("scoreDisplay", Own<Self>(&C::scoreDisplay))
        .State("livesDisplay", Own<Self>(&C::livesDisplay))
        .Field("balloonToPopGO", Own<Self>(&C::balloonToPopGO))
        .Field("targetBalloonTxt", Own<Self>(&C::targetBalloonTxt))
        .State("balloonCount", Own<Self>(&C::balloonCount))
        .State("spawnCount", Own<Self>(&C::spawnCount))
        .Operation("SpawnBalloon", &Self::SpawnBalloon)
        .Operation("ShowGameOver", &Self::ShowGameOver)
        .template Operation<int>("AddScore", &Self::AddScore)
        .template Operation<int>("AddLives", &Self::AddLives)
        .template Operation<bool>("SetMusicState", &Self::SetMusicState)
        .Operation("ChangeBalloonToPop", &Self::ChangeBalloonToPop);
}

template <class Self>
void BalloonController<Self>::StartGame() {
    if (Self::isChallangeMode) {
        Me().ChangeBalloonToPop();
    } else {
        if (eng::GameObject* o = balloonToPopGO.Get()) o->SetActive(false);
        if (eng::GameObject* o = targetBalloonTxt.Get()) o->SetActive(false);
    }
    // Replaces whatever the scene set, and must come before ResetGame, which hands the value to
    // InvokeRepeating. A later change of SetDifficulty::interval does not alter this copy.
    interval = SetDifficulty::interval;
    BalloonSpawning::Announce(balloon, {&smBalloon, &plusTenBalloon, &bombBalloon}, {&gameOver, &pause});
    auto& e = eng::Engine::Instance();
    // Both displays are looked up before ResetGame, because it sends them the starting score and
    // lives.
    scoreDisplay = eng::ObjectHandle(e.FindWithTag("scoreDisplay"));
    livesDisplay = eng::ObjectHandle(e.FindWithTag("livesDisplay"));
    ResetGame();
}

template <class Self>
void BalloonController<Self>::ResetGame() {
    score = 0;
    lives = 3;
    // The stored best is loaded before play so that AddScore has it to compare with.
    maxScore = eng::PlayerPrefs::GetInt(PrefKeys::MaxScore, 0);
    RefreshDisplays();
    DestroyObjectsWithTag("balloon");
    // The first tick comes after 1 second and the next ones every interval seconds; with an
    // interval of 0.5 that is 1, 1.5, 2 and so on.
    InvokeRepeating("SpawnBalloon", 1, interval);
    Me().ChangeGameState(StatesOf<Self>::Playing);
}

template <class Self>
void BalloonController<Self>::ShowGameOver() {
    DestroyObjectsWithTag("balloon");
    currentOverlay = eng::ObjectHandle(eng::Engine::Instance().Instantiate(gameOver, eng::Vec3(0), eng::Identity()));
}

template <class Self>
void BalloonController<Self>::SpawnBalloon() {
    // The schedule runs on regardless of the state, so a tick outside Playing returns here, before
    // Tick is given spawnCount.
    if (Self::currentState != StatesOf<Self>::Playing) return;
    // A special balloon takes the place of that tick's simple one; challenge games never bring one.
    switch (Self::isChallangeMode ? BalloonSpawning::Cadence::Simple : BalloonSpawning::Tick(spawnCount)) {
        case BalloonSpawning::Cadence::Bomb:
            SpawnBombBalloon();
            break;
        case BalloonSpawning::Cadence::TenPlus:
            SpawnTenPlusBalloon();
            break;
        case BalloonSpawning::Cadence::Multiplier:
            SpawnSMBalloon();
            break;
        // Challenge games come here without calling Tick.
        case BalloonSpawning::Cadence::Simple:
            SpawnSimpleBalloon();
            break;
    }
}

template <class Self>
void BalloonController<Self>::AddScore(int newScore) {
    // The addition comes first because KeepBest works on the new total. Passing the current score
    // doubles it: 40 becomes 80.
    score = BalloonSpawning::SaturatingAdd(score, newScore);
    RefreshDisplays();
    BalloonSpawning::KeepBest(score, maxScore);
}

template <class Self>
void BalloonController<Self>::AddLives(int newLives) {
    lives = BalloonSpawning::SaturatingAdd(lives, newLives);
    // From 3 lives, three calls with -1 give 2, 1 and 0, and the third ends the game. One more
    // gives -1, which does not match, so the state is not changed a second time.
    if (lives == 0 && !Self::EndlessRules()) Me().ChangeGameState(StatesOf<Self>::Over);
    RefreshDisplays();
}

template <class Self>
void BalloonController<Self>::RefreshDisplays() {
    // Under endless rules the counters still change, but nothing is sent to the displays.
    if (Self::EndlessRules()) return;
    auto& e = eng::Engine::Instance();
    e.SendMessage(scoreDisplay.Get(), "SetScore", score);
    e.SendMessage(livesDisplay.Get(), "SetLives", lives);
}

template <class Self>
void BalloonController<Self>::DestroyObjectsWithTag(const std::string& tag) {
    BalloonSpawning::DestroyTagged(tag);
}

template <class Self>
void BalloonController<Self>::SetMusicState(bool state) {
    eng::GameObject& self = GetGameObject();
    // Only the volume changes; the source is neither stopped nor started here.
    if (auto* source = self.GetComponent<eng::AudioSource>()) source->SetVolume(state ? 1.0f : 0.0f);
}

template <class Self>
void BalloonController<Self>::SpawnSimpleBalloon() {
    eng::GameObject* made = BalloonSpawning::SpawnSimple(balloon, Me().SimpleChoices());
    // The spawn can return null, so the result is tested before a challenge game matches it
    // against the target object.
    if (made && Self::isChallangeMode) BalloonSpawning::ForceMatch(made, balloonToPopGO.Get(), balloonCount);
}

template <class Self>
void BalloonController<Self>::SpawnBombBalloon() {
    BalloonSpawning::SpawnSpecial(bombBalloon, balloon, 3);
}
template <class Self>
void BalloonController<Self>::SpawnTenPlusBalloon() {
    BalloonSpawning::SpawnSpecial(plusTenBalloon, balloon, 1);
}
template <class Self>
void BalloonController<Self>::SpawnSMBalloon() {
    BalloonSpawning::SpawnSpecial(smBalloon, balloon, 2);
}

// The member bodies are in this source file, so both controllers are instantiated here for other
// files to link against. Another controller class would need its own line and its header included
// above.
template class BalloonController<BalloonSpawner>;
template class BalloonController<BalloonSpawnerEndless>;
