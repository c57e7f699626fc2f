#pragma once
#include "platform/runtime/Assets.h"
#include "platform/runtime/Component.h"

// Freezes the start of a game under its how-to-play overlay and makes new balloons faster every 30 s.
class GameManager : public eng::Component {
    SKY_COMPONENT(GameManager)
    // -- editor fields (in registry order) --
    float interval = 0.1f;             // taken off the controller's interval at each step
    float speed = 0.1f;                // taken off the hop duration at each step
    float speedIncreaseInterval = 30;  // seconds of game time between steps
    eng::TemplatePtr goHTP_Challenge;
    eng::TemplatePtr goHTP_Simple;
    eng::TemplatePtr goHTP_Endless;

    static inline bool isChallengeMode = false;

    static void Describe(eng::TypeBuilder<GameManager>& t);

    // Schedules the ramp, freezes time and shows the overlay of the chosen mode.
    void Start() override;
    // One ramp step; scheduled on itself as "IncreaseDifficulty".
    void IncreaseDifficulty();
    // Stores the quit mark.
    void OnApplicationQuit() override;
};
