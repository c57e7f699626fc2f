#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Assets.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/ComponentRegistry.h"
#include "platform/runtime/GameObject.h"
#include "platform/support/PlatformTest.h"

// Every call the engine makes on a probe, as "label:Call", in the order they came.
inline std::vector<std::string>& ProbeCalls() {
    static std::vector<std::string> calls;
    return calls;
}

// A component that records its lifecycle calls and operations, with hooks a test can fill in.
class Probe : public eng::Component {
    SKY_COMPONENT(Probe)
public:
    std::string label = "P";
    int value = 0;

    Probe() = default;
    explicit Probe(std::string name) : label(std::move(name)) {}

    static void Describe(eng::TypeBuilder<Probe>& t) {
        t.Field("label", &Probe::label)
            .Field("value", &Probe::value)
            .Field("target", &Probe::target)
            .Field("templ", &Probe::templ)
            .Operation("Ping", &Probe::Ping)
            .Operation("Tick", &Probe::Tick)
            .Operation("SetValue", &Probe::SetValue)
            .Operation("SetLabel", &Probe::SetLabel)
            .Routine("Countdown", &Probe::Countdown);
    }

    eng::ObjectHandle target;
    eng::TemplatePtr templ;

    std::function<void()> onStart, onUpdate, onTick, onMouseDown, onInvisible, onDestroy, onQuit;
    int updates = 0, ticks = 0, pings = 0;

    void Record(const std::string& call) { ProbeCalls().push_back(label + ":" + call); }

    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void OnDisable() override { Record("OnDisable"); }
    void Start() override {
        Record("Start");
        if (onStart) onStart();
    }
    void Update() override {
        ++updates;
        Record("Update");
        if (onUpdate) onUpdate();
    }
    void OnMouseDown() override {
        Record("OnMouseDown");
        if (onMouseDown) onMouseDown();
    }
    void OnMouseUp() override { Record("OnMouseUp"); }
    void OnBecameInvisible() override {
        Record("OnBecameInvisible");
        if (onInvisible) onInvisible();
    }
    void OnApplicationQuit() override {
        Record("OnApplicationQuit");
        if (onQuit) onQuit();
    }
    void OnDestroy() override {
        Record("OnDestroy");
        if (onDestroy) onDestroy();
    }

    void Ping() {
        ++pings;
        Record("Ping");
    }
    void Tick() {
        ++ticks;
        Record("Tick");
        if (onTick) onTick();
    }
    void SetValue(int v) {
        value = v;
        Record("SetValue " + std::to_string(v));
    }
    // By value, as an operation that a message names takes its argument (TypeBuilder::Operation).
    void SetLabel(std::string text) { Record("SetLabel " + text); }  // NOLINT(performance-unnecessary-value-param)

    // Records "Countdown 3", "Countdown 2", "Countdown 1" a second of game time apart.
    eng::Routine Countdown() {
        for (int i = 3; i > 0; --i) {
            Record("Countdown " + std::to_string(i));
            co_await eng::WaitForSeconds{1};
        }
    }
};

// A second probe kind, without the operations of the first, for messages that some components miss.
class Mute : public eng::Component {
    SKY_COMPONENT(Mute)
public:
    static void Describe(eng::TypeBuilder<Mute>& t) { t.Operation("Ping", &Mute::Hush); }
    int hushes = 0;
    void Hush() { ++hushes; }
};

class Bare : public eng::Component {
    SKY_COMPONENT(Bare)
public:
    static void Describe(eng::TypeBuilder<Bare>&) {}
};

// A one-world-unit square sprite with no image behind it: enough for bounds and visibility.
inline eng::SpritePtr UnitSprite() {
    auto s = std::make_shared<eng::Sprite>();
    s->name = "unit";
    s->texture = std::make_shared<eng::Texture>();
    s->rect = {0, 0, 384, 384};
    s->pixelsPerUnit = 384;
    return s;
}

inline Probe* AddProbe(eng::GameObject* o, const std::string& label) {
    return o->AddComponent<Probe>(label);
}

// The engine fixture with the probe record cleared around each test.
class ProbeTest : public PlatformTest {
protected:
    void SetUp() override {
        ProbeCalls().clear();
        // Scene files may name the probes before any test has added one by code.
        eng::ComponentRegistry::Get().Register<Probe>();
        eng::ComponentRegistry::Get().Register<Mute>();
        eng::ComponentRegistry::Get().Register<Bare>();
        PlatformTest::SetUp();
    }
    void TearDown() override {
        PlatformTest::TearDown();
        ProbeCalls().clear();
    }
    std::vector<std::string>& calls() { return ProbeCalls(); }
    // The calls recorded from now on, after those already there.
    void Mark() { ProbeCalls().clear(); }
};
