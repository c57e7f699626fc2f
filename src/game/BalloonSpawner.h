#pragma once
#include <vector>

#include "game/GameStates.h"
#include "platform/runtime/Assets.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/services/AudioSource.h"

// The game controller of the gameplay scene, on the main camera: state, score, lives, spawning, music.
class BalloonSpawner : public eng::Component {
    SKY_COMPONENT(BalloonSpawner)
    // -- editor fields (in registry order) --
    std::vector<eng::TemplatePtr> balloon;  // regular kinds; the last one only shows as a challenge target
    eng::TemplatePtr smBalloon;
    eng::TemplatePtr plusTenBalloon;
    eng::TemplatePtr bombBalloon;
    float interval = 1;
    float tenPlusInterval = 1;
    float smInterval = 1;
    float bombInterval = 1;
    eng::TemplatePtr gameOver;
    eng::TemplatePtr pause;
    eng::ObjectHandle balloonToPopGO;
    eng::ObjectHandle targetBalloonTxt;
    eng::ObjectHandle bundleBtn;
    eng::AudioClipPtr bgAudio;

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
    int bestAtStart = 0;  // the best score before this game, so that game over can tell a new one
    eng::AudioSource* setSound = nullptr;

public:
    static inline GameStates currentState = GameStates::Playing;
    static inline bool isChallangeMode = false;

    static void Describe(eng::TypeBuilder<BalloonSpawner>& t);

    // The controller of the main camera at this moment, or null.
    static BalloonSpawner* Main();

    // Created: takes the audio source and starts the music.
    void Awake() override;
    // Every frame, also at time scale 0: starts the music again when it has ended.
    void Update() override;
    // Hides the endless-mode displays, picks the challenge target, finds the displays, resets the game.
    void Start() override;

    // Requests a change of state (pause button, resume button, game start, game over).
    void ChangeGameState(GameStates state);
    // Adds to the score (5, 10 or the current score) and stores a new best.
    void AddScore(int newScore);
    // Adds to the lives (-1); landing on exactly 0 ends a regular game.
    void AddLives(int newLives);
    // Music volume full (true) or silent (false); the music button calls it.
    void SetMusicState(bool state);
    // Picks a new challenge target at random and shows it to the child; a balloon calls it after a right pop.
    // Everything that marks a change of target (the picture, its pop-in, the spoken name) starts here.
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
    // The new target grows into place with a little overshoot, so that a child sees that it changed even
    // when the same kind comes again.
    void PopInTarget();
    eng::Vec3 targetScale_{0};  // the target display's own scale, taken before its first pop-in
    bool targetScaleTaken_ = false;
};
