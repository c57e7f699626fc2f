#pragma once
#include "platform/runtime/Assets.h"

// The one thing a balloon may change in the burst its pop leaves: the sound the burst plays when it starts.
// The burst itself is a screen effect that stands above the game; this is all the balloon knows of it.
class PopBurst {
public:
    virtual void SetPopSound(const eng::AudioClipPtr& clip) = 0;

protected:
    ~PopBurst() = default;
};
