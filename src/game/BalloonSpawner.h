#pragma once
#include "game/BalloonController.h"
#include "game/GameStates.h"
#include "platform/runtime/Assets.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Math.h"
#include "platform/services/AudioSource.h"

// The game controller of the gameplay scene, on the main camera: state, score, lives, spawning, music.
class BalloonSpawner : public BalloonController<BalloonSpawner> {
    SKY_COMPONENT(BalloonSpawner)
    // -- editor fields (in registry order, after the controller's own) --
    eng::ObjectHandle bundleBtn;
    eng::AudioClipPtr bgAudio;

private:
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
    // Picks a new challenge target at random and shows it to the child; a balloon calls it after a right pop.
    // Everything that marks a change of target (the picture, its pop-in, the spoken name) starts here.
    void ChangeBalloonToPop();
    // Scheduled by name: the board shown at game over, and the voice that tells a new best.
    void ShowGameOver();

    // In endless mode score and lives are hidden and never end the game.
    static bool EndlessRules();
    // The last template is never drawn; it only shows as a challenge target (or a forced match).
    int SimpleChoices() const { return static_cast<int>(balloon.size()) - 1; }

private:
    // The new target grows into place with a little overshoot, so that a child sees that it changed even
    // when the same kind comes again.
    void PopInTarget();
    eng::Vec3 targetScale_{0};  // the target display's own scale, taken before its first pop-in
    bool targetScaleTaken_ = false;
};
