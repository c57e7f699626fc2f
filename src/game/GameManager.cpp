/*
 * Holds a new game still under an overlay and then quickens it step by step. Start schedules the
 * first step, and each IncreaseDifficulty schedules the next. The steps change shared values: the
 * main controller's interval, and SetDifficulty::speed, which a balloon copies when it starts.
 */
#include "game/GameManager.h"

#include "core/ContantsScript.h"
#include "core/PrefKeys.h"
#include "core/SetDifficulty.h"
#include "game/BalloonSpawner.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/TypeBuilder.h"
#include "platform/services/Preferences.h"

namespace {
// Made once: the name is too long to be held without an allocation, and it is scheduled all game long.
const std::string kIncreaseDifficulty = "IncreaseDifficulty";
}  // namespace

void GameManager::Describe(eng::TypeBuilder<GameManager>& t) {
    t.Field("interval", &GameManager::interval)
        .Field("speed", &GameManager::speed)
        .Field("speedIncreaseInterval", &GameManager::speedIncreaseInterval)
        .Field("goHTP_Challenge", &GameManager::goHTP_Challenge)
        .Field("goHTP_Simple", &GameManager::goHTP_Simple)
        .Field("goHTP_Endless", &GameManager::goHTP_Endless)
        .Operation("IncreaseDifficulty", &GameManager::IncreaseDifficulty);
}

void GameManager::Start() {
    Invoke(kIncreaseDifficulty, speedIncreaseInterval);
    auto& e = eng::Engine::Instance();
    e.timeScale = 0;
    // Challenge mode is tested first, so its overlay wins when both flags are set.
    const eng::TemplatePtr& overlay = isChallengeMode                 ? goHTP_Challenge
                                      : ContantsScript::isEndlessMode ? goHTP_Endless
                                                                      : goHTP_Simple;
    if (!overlay) {
        // Without an overlay nothing would ever let time run again.
        eng::Debug::LogError("GameManager: no how-to-play overlay for this mode; the game starts at once");
        e.timeScale = 1;
        return;
    }
    e.Instantiate(overlay, eng::Vec3(0), eng::Identity());
}

void GameManager::IncreaseDifficulty() {
    // Returning before the Invoke ends the chain, so no further step follows.
    if (ContantsScript::isEndlessMode) return;
    if (BalloonSpawner* controller = BalloonSpawner::Main()) controller->interval -= interval;
    // Has no lower limit: at 0.1 a step, a hop of 1 s reaches about zero after ten steps, a case
    // MoveBalloon handles by allowing one hop a frame.
    SetDifficulty::speed -= speed;
    Invoke(kIncreaseDifficulty, speedIncreaseInterval);
}

void GameManager::OnApplicationQuit() {
    eng::PlayerPrefs::SetInt(PrefKeys::MsLoad, 1);
}
