#pragma once
#include <string>
#include <vector>

#include "platform/runtime/Assets.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

// What both game controllers are, fields and game alike: score, lives and best, the pause and game-over
// overlays, the spawn tick with its special cadence, and the displays. `Self` is the controller class; it
// keeps its own `GameStates`, `currentState`, `isChallangeMode`, `ChangeGameState` and `ChangeBalloonToPop`,
// and says by `EndlessRules()` whether score and lives count (false: they show, and the last life ends the
// game) and by `SimpleChoices()` how many of the first templates a simple spawn draws from.
template <class Self>
class BalloonController : public eng::Component {
public:
    // -- editor fields (in registry order) --
    std::vector<eng::TemplatePtr> balloon;  // regular kinds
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

    // Adds to the score (5, 10 or the current score) and stores a new best.
    void AddScore(int newScore);
    // Adds to the lives (-1); landing on exactly 0 ends the game unless the endless rules hold.
    void AddLives(int newLives);
    // Volume of the audio source on the controller's own object: full (true) or silent (false).
    void SetMusicState(bool state);
    // Scheduled by name: one spawn tick; and the board shown at game over.
    void SpawnBalloon();
    void ShowGameOver();

    int Lives() const { return lives; }

protected:
    // Every field and operation both controllers show, in registry order; a controller adds its own after.
    static void DescribeController(eng::TypeBuilder<Self>& t);
    // The start both share: the challenge target or none, the interval, the templates made ahead, the
    // displays found, the game reset.
    void StartGame();

    eng::ObjectHandle currentOverlay;  // the pause overlay or the game-over board, whichever came last

private:
    void ResetGame();
    void RefreshDisplays();
    void DestroyObjectsWithTag(const std::string& tag);
    void SpawnSimpleBalloon();
    void SpawnBombBalloon();
    void SpawnTenPlusBalloon();
    void SpawnSMBalloon();
    Self& Me() { return static_cast<Self&>(*this); }

    int lives = 3;
    eng::ObjectHandle scoreDisplay;
    eng::ObjectHandle livesDisplay;
    int balloonCount = 0;
    int spawnCount = 0;
};
