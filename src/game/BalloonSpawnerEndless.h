#pragma once
#include <vector>

#include "platform/runtime/Assets.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/EnumNames.h"
#include "platform/runtime/Handle.h"

// A second game controller with its own state, built as a near copy of BalloonSpawner: no music, nothing
// hidden in endless mode, score and lives always shown, and a game that always ends with the third lost
// life. Nothing else addresses it; a scene may carry it in place of the main controller.
class BalloonSpawnerEndless : public eng::Component {
    SKY_COMPONENT(BalloonSpawnerEndless)
    // -- editor fields (in registry order) --
    std::vector<eng::TemplatePtr> balloon;  // regular kinds; simple spawns use the first four
    eng::TemplatePtr smBalloon;
    eng::TemplatePtr plusTenBalloon;
    eng::TemplatePtr bombBalloon;
    float interval = 1;
    float tenPlusInterval = 1;  // carried for the scene, never read
    float smInterval = 1;
    float bombInterval = 1;
    eng::TemplatePtr gameOver;
    eng::TemplatePtr pause;
    eng::ObjectHandle balloonToPopGO;
    eng::ObjectHandle targetBalloonTxt;

    // -- state --
    int score = 0;
    int maxScore = 0;

private:
    int lives = 3;
    eng::ObjectHandle currentOverlay;
    eng::ObjectHandle scoreDisplay;
    eng::ObjectHandle livesDisplay;
    int balloonCount = 0;
    int spawnCount = 0;

public:
    enum class GameStates : int { Playing = 0, Paused = 1, Over = 2 };
    static inline GameStates currentState = GameStates::Playing;
    static inline bool isChallangeMode = false;  // nothing sets it
    static void Describe(eng::TypeBuilder<BalloonSpawnerEndless>& t);

    // Picks the challenge target or hides it, finds the displays, resets the game.
    void Start() override;

    // Requests a change of this class's own state.
    void ChangeGameState(GameStates state);
    // Adds to the score and stores a new best.
    void AddScore(int newScore);
    // Adds to the lives; landing on exactly 0 ends the game, in every mode.
    void AddLives(int newLives);
    // Volume of the audio source on its own object, if any.
    void SetMusicState(bool state);
    // Picks a new challenge target at random.
    void ChangeBalloonToPop();
    // Scheduled by name: one spawn tick; and the board shown at game over.
    void SpawnBalloon();
    void ShowGameOver();

    int Lives() const { return lives; }

private:
    void ResetGame();
    void RefreshDisplays();
    void DestroyObjectsWithTag(const std::string& tag);
    void SpawnSimpleBalloon();
    void SpawnBombBalloon();
    void SpawnTenPlusBalloon();
    void SpawnSMBalloon();
};

SKY_ENUM_NAMES(BalloonSpawnerEndless::GameStates, "Playing", "Paused", "Over")
