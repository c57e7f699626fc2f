#pragma once
#include "platform/runtime/Component.h"

// The plain mode buttons: pressed, each loads "Main" at once, with no guard and no sound, so the game runs
// with whatever mode and difficulty the shared flags hold. The scenes know six of them by name; the names
// are all that sets them apart.
class PlainModeButton : public eng::Component {
public:
    void OnMouseDown() override;
};

class AbcScript final : public PlainModeButton {
    SKY_COMPONENT(AbcScript)
    static void Describe(eng::TypeBuilder<AbcScript>&) {}
};

class AnimalScript final : public PlainModeButton {
    SKY_COMPONENT(AnimalScript)
    static void Describe(eng::TypeBuilder<AnimalScript>&) {}
};

class ArcadeScript final : public PlainModeButton {
    SKY_COMPONENT(ArcadeScript)
    static void Describe(eng::TypeBuilder<ArcadeScript>&) {}
};

class FruitScript final : public PlainModeButton {
    SKY_COMPONENT(FruitScript)
    static void Describe(eng::TypeBuilder<FruitScript>&) {}
};

class NumberScript final : public PlainModeButton {
    SKY_COMPONENT(NumberScript)
    static void Describe(eng::TypeBuilder<NumberScript>&) {}
};

class TimeModeScript final : public PlainModeButton {
    SKY_COMPONENT(TimeModeScript)
    static void Describe(eng::TypeBuilder<TimeModeScript>&) {}
};
