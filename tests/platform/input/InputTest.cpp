// Presses on colliders and UI buttons, and visibility.
#include <gtest/gtest.h>

#include "platform/input/BoxCollider2D.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Canvas.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/UIButton.h"
#include "platform/render/UIRect.h"
#include "platform/runtime/Engine.h"
#include "platform/support/Probe.h"

using namespace eng;
using Calls = std::vector<std::string>;

// Checks where injected presses end up, on UI buttons or on colliders, and when a renderer reports
// leaving the view. A test builds objects carrying probes, steps the engine once so they are in
// place, marks the call log, injects events by finger id and viewport position, steps again and
// compares the recorded calls with the exact list expected. Viewport positions run from 0 to 1
// with the camera's centre at 0.5. Results are read only after a step, since injecting alone is
// not what the expectations rely on.
class InputTest : public ProbeTest {
protected:
    void SetUp() override {
        ProbeTest::SetUp();
        MakeCamera();
    }
    // The probe gets the object's own name, so its calls read like "A:OnMouseDown". With renderer
    // false, order is not used at all.
    GameObject* Target(const std::string& name, Vec3 at, int order = 0, bool renderer = true) {
        GameObject* o = engine().CreateObject(name);
        o->localPosition = at;
        if (renderer) {
            auto* r = o->AddComponent<SpriteRenderer>();
            r->sprite = UnitSprite();
            r->sortingOrder = order;
        }
        o->AddComponent<BoxCollider2D>();
        AddProbe(o, name);
        return o;
    }
    // A 200 x 200 reference-pixel button at the centre of a canvas over the whole screen.
    UIButton* Button(int* clicks) {
        GameObject* canvas = engine().CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* b = engine().CreateObject("Button");
        b->SetParent(canvas);
        b->AddComponent<UIRect>()->size = {200, 200};
        auto* button = b->AddComponent<UIButton>();
        // The lambda keeps the pointer itself, so the caller's counter must outlive every click on
        // the button.
        button->AddListener([clicks] { ++*clicks; });
        return button;
    }
    void Event(long long finger, Vec2 viewport, bool down) { engine().Inject({finger, viewport, down}); }
    // Keeps the recorded order and drops other callbacks, such as OnBecameInvisible, so tests can
    // compare whole lists.
    Calls Pointer() const {
        Calls out;
        for (auto& c : ProbeCalls())
            if (c.find("OnMouse") != std::string::npos) out.push_back(c);
        return out;
    }
};

TEST_F(InputTest, APressGoesToTheTopmostColliderOnly) {
    struct Case {
        const char* name;
        int orderA, orderB;
        float zA, zB;
        bool rendererA;
        const char* expected;
    } cases[] = {
        {"higher sorting order", 1, 0, 0, 0, true, "A"},
        {"same order, nearer the camera", 0, 0, -1, 0, true, "A"},
        {"same order and depth: the newer", 0, 0, 0, 0, true, "B"},
        {"a collider without renderer counts as order 0", 0, -1, 0, 0, false, "A"},
    };
    // Each case lets one rule decide. In the last, B is newer but has order -1, so A wins only if
    // its missing renderer counts as 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* a = Target("A", {0, 0, c.zA}, c.orderA, c.rendererA);
        // B sits just 0.3 to the side, so a tap on A's position falls on both colliders; the third
        // case, where B gets that tap, depends on this.
        GameObject* b = Target("B", {0.3f, 0, c.zB}, c.orderB);
        Step();
        Mark();
        Tap(a);
        std::string who = c.expected;
        EXPECT_EQ(Pointer(), (Calls{who + ":OnMouseDown", who + ":OnMouseUp"}));
        engine().Destroy(a);
        engine().Destroy(b);
        // Lets the destroyed pair go before the next case, and leaves the screen centre empty for
        // the press after the loop.
        Step();
    }
    Mark();
    engine().Inject({7, {0.5f, 0.5f}, true});  // nothing under it
    Step();
    engine().Inject({7, {0.5f, 0.5f}, false});
    Step();
    EXPECT_TRUE(Pointer().empty());
}

TEST_F(InputTest, EveryFingerIsItsOwnPressAndReleasesWhereItBegan) {
    Target("Left", {-1.5f, 0, 0});
    Target("Right", {1.5f, 0, 0});
    Step();
    // The view is 5.625 units wide, so x = -1.5 lies at 0.5 - 0.267 = 0.233 of the width and x =
    // 1.5 at 0.767.
    const Vec2 left(0.5f - 1.5f / 5.625f, 0.5f), right(0.5f + 1.5f / 5.625f, 0.5f), empty(0.5f, 0.9f);
    Mark();
    Event(1, left, true);
    Event(2, right, true);
    Step();
    EXPECT_EQ(Pointer(), (Calls{"Left:OnMouseDown", "Right:OnMouseDown"}));

    Mark();
    Event(1, right, false);  // finger 1 slid over to the other target
    Step();
    EXPECT_EQ(Pointer(), (Calls{"Left:OnMouseUp"}));
    Mark();
    // Three events share one step: the mouse's press gives the Down, then each pointer's release
    // gives Right its own Up, although both happen over empty space.
    Event(-1, right, true);  // the mouse, while finger 2 still holds
    Event(2, empty, false);
    Event(-1, empty, false);
    Step();
    EXPECT_EQ(Pointer(), (Calls{"Right:OnMouseDown", "Right:OnMouseUp", "Right:OnMouseUp"}));
    Mark();
    Event(2, right, false);  // a release with no press left does nothing
    Step();
    EXPECT_TRUE(Pointer().empty());
}

TEST_F(InputTest, AButtonTakesTheClickBeforeTheColliderUnderIt) {
    int clicks = 0;
    Target("Under", {0, 0, 0});
    UIButton* button = Button(&clicks);
    Step();
    // Half the button is 100 reference pixels, 0.052 of a height of 1920; the outside point is 0.1
    // away, or 192 pixels.
    const Vec2 centre(0.5f, 0.5f), outside(0.5f, 0.6f);  // the button spans 0.5 +- 0.052 of the height
    struct Case {
        const char* name;
        Vec2 press, release;
        int clicks;
    } cases[] = {
        {"press and release inside", centre, centre, 1},
        {"released outside", centre, outside, 0},
        {"pressed outside, released inside", outside, centre, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clicks = 0;
        Mark();
        Event(3, c.press, true);
        Step();
        Event(3, c.release, false);
        Step();
        EXPECT_EQ(clicks, c.clicks);
        // Only presses that start on the button say anything about the collider beneath, so the
        // third case skips this check.
        if (c.press == centre) {
            EXPECT_TRUE(Pointer().empty()) << "the collider under the button gets nothing";
        }
    }
    button->interactable = false;
    clicks = 0;
    Mark();
    Event(4, centre, true);
    Event(4, centre, false);
    Step();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(Pointer(), (Calls{"Under:OnMouseDown", "Under:OnMouseUp"}))
        << "a button that does not take presses lets them through";
}

TEST_F(InputTest, InvisibleOnlyAfterHavingBeenVisible) {
    GameObject* o = Target("Far", {100, 0, 0});
    GameObject* blank = engine().CreateObject("Blank");  // a renderer with no sprite is never seen
    blank->AddComponent<SpriteRenderer>();
    AddProbe(blank, "Blank");
    Step(5);
    auto invisible = [&] {
        // Counts over both probes and the log is not marked again in this test, so the expected
        // totals add up: 0, then 1, then 2.
        return std::count_if(calls().begin(), calls().end(),
                             [](const std::string& c) { return c.find("OnBecameInvisible") != std::string::npos; });
    };
    EXPECT_EQ(invisible(), 0) << "never seen, so it never left the view";
    // The view ends at x = 2.8125, so a sprite one unit wide centred on 2.9 still reaches in to
    // 2.4.
    o->localPosition = {2.9f, 0, 0};  // partly in view: its box still overlaps the view's edge
    Step(3);
    EXPECT_TRUE(o->GetComponent<SpriteRenderer>()->IsVisible());
    EXPECT_EQ(invisible(), 0);
    // The view's lower edge is y = -5, and the one-unit sprite's top is now at -5.1, fully
    // outside.
    o->localPosition = {0, -5.6f, 0};
    Step();
    EXPECT_EQ(calls().back(), "Far:OnBecameInvisible") << "in the frame it left, after Update";
    Step(2);
    EXPECT_EQ(invisible(), 1) << "once";
    o->localPosition = {0, 0, 0};
    // The object must be seen again for a frame first; otherwise switching the renderer off would
    // be no change from visible to invisible.
    Step();
    o->GetComponent<SpriteRenderer>()->SetEnabled(false);
    Step(2);
    EXPECT_EQ(invisible(), 2) << "a renderer switched off leaves the view too";
}
