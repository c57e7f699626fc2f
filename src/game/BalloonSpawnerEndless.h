#pragma once
#include "game/BalloonController.h"
#include "platform/runtime/EnumNames.h"

// A second game controller with its own state, playing the same game as BalloonSpawner but with no music,
// nothing hidden in endless mode, score and lives always shown, and a game that always ends with the third
// lost life. Nothing else addresses it; a scene may carry it in place of the main controller.
class BalloonSpawnerEndless : public BalloonController<BalloonSpawnerEndless> {
    SKY_COMPONENT(BalloonSpawnerEndless)

    enum class GameStates : int { Playing = 0, Paused = 1, Over = 2 };
    static inline GameStates currentState = GameStates::Playing;
    static inline bool isChallangeMode = false;  // nothing sets it
    static void Describe(eng::TypeBuilder<BalloonSpawnerEndless>& t);

    // Picks the challenge target or hides it, finds the displays, resets the game.
    void Start() override;

    // Requests a change of this class's own state.
    void ChangeGameState(GameStates state);
    // Picks a new challenge target at random.
    void ChangeBalloonToPop();

    // Score and lives always count, whatever mode the menus chose.
    static bool EndlessRules() { return false; }
    // Always the first four kinds, however many the scene lists.
    int SimpleChoices() const { return 4; }
};

SKY_ENUM_NAMES(BalloonSpawnerEndless::GameStates, "Playing", "Paused", "Over")
