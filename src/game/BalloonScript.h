#pragma once
#include <string>

#include "platform/runtime/Assets.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/ComponentRef.h"
#include "platform/runtime/EnumNames.h"
#include "platform/runtime/Math.h"
#include "platform/services/AudioSource.h"

// The kind of a balloon; decides what a pop scores.
enum class BalloonCategory : int { simple = 0, tenPlus = 1, scoreMultiplier = 2, bomb = 3 };
SKY_ENUM_NAMES(BalloonCategory, "simple", "tenPlus", "scoreMultiplier", "bomb")

// Every balloon, and the challenge target display: rises in a zig-zag of hops, pops when pressed.
class BalloonScript : public eng::Component {
    SKY_COMPONENT(BalloonScript)
    // -- editor fields (in registry order) --
    eng::TemplatePtr explosion;  // the burst left by a pop
    eng::TemplatePtr point;      // the points object left by a right pop outside endless mode
    float speed = 100;           // seconds of one hop; taken from the difficulty at start
    float interval = 0.5f;       // wait between two hops
    int direction = 1;           // sideways direction of the next hop
    bool popped = false;         // set: no more hops
    eng::Color solidColor;       // own tint, taken at start; the burst gets it
    BalloonCategory category = BalloonCategory::simple;
    std::string balloonName;       // kind name that the challenge mode matches
    bool isStaticBalloon = false;  // the target display: never hops
    eng::AudioClipPtr popAudio;
    // What the burst of a wrong pop in challenge mode plays in place of its chime: a soft, unhappy sound.
    eng::AudioClipPtr wrongPopAudio;

    // -- state --
private:
    eng::ComponentRef<eng::AudioSource> setSound;  // on the object tagged "audioEmitter"; null once it is gone
    long long lastHopFrame_ = -1;

public:
    static void Describe(eng::TypeBuilder<BalloonScript>& t);

    // Starts: takes the sound source, speed and tint, and makes the first hop.
    void Start() override;
    // Pressed, or swept by a bomb: pops right or wrong.
    void OnMouseDown() override;
    // Left the view of every camera: gone.
    void OnBecameInvisible() override;
    // Kept for the scenes that name it; does nothing.
    void DestroyBalloon();
    // One hop; scheduled on itself by name after every hop's wait.
    void MoveBalloon();

private:
    void HopEnd(float maxY);
    void DestroyAllBalloons();
    void RightBalloonPopped();
    void WrongBalloonPopped();
    void PopEnd();
    eng::GameObject* MakeBurst(bool tinted);
};
