#pragma once
#include <vector>

#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Assets.h"
#include "platform/runtime/Component.h"

// A frame animation by the scene clock: which sprite shows depends only on the time since the scene loaded.
class ZombieAnimator : public eng::Component {
    SKY_COMPONENT(ZombieAnimator)
    // -- editor fields (in registry order) --
    std::vector<eng::SpritePtr> sprites;  // the frames, in playing order
    float framesPerSecond = 0;

    // -- state --
private:
    eng::SpriteRenderer* spriteRenderer = nullptr;

public:
    static void Describe(eng::TypeBuilder<ZombieAnimator>& t);
    // Finds the sprite renderer of its object.
    void Start() override;
    // Every frame: shows the frame for the scene time.
    void Update() override;
};
