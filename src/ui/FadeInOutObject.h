#pragma once
#include "platform/runtime/Component.h"
#include "platform/runtime/Routine.h"

// Blinks its object's sprite: the opacity ramps down and up for as long as the object lives.
class FadeInOutObject : public eng::Component {
    SKY_COMPONENT(FadeInOutObject)
    static void Describe(eng::TypeBuilder<FadeInOutObject>& t);
    // Starts the blinking with the fade out.
    void Start() override;
    // The two halves, each starting the other by name when it ends.
    eng::Routine FadeOut();
    eng::Routine FadeIn();
};
