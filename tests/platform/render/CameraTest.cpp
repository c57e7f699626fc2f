// The orthographic camera's viewport, screen and world conversions.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Engine.h"
#include "platform/support/PlatformTest.h"

using namespace eng;

// A test here can rebuild the engine with another screen size, so no camera pointer is kept in the
// fixture.
class CameraTest : public PlatformTest {
protected:
    // Looked up on every call, so that after a Restart a test gets the current engine's camera and
    // not one from before it.
    Camera* cam() { return engine().MainCamera(); }
};

// Each component is held to an absolute tolerance by itself, and all three are reported even when
// the first one is off.
static void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(CameraTest, ViewportCornersMeetTheViewOfTheScreensShape) {
    struct Case {
        int w, h;
        // World units from the view's centre to its side edge: the half height of 5 times w / h,
        // so 5 * 540 / 960 = 2.8125 and 5 * 720 / 960 = 3.75.
        float halfWidth;
    } cases[] = {{540, 960, 2.8125f}, {720, 960, 3.75f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        Restart(c.w, c.h);
        MakeCamera();
        ASSERT_NE(cam(), nullptr);
        EXPECT_EQ(cam(), Camera::Main());
        // The third component is the depth in front of the camera: a depth of 10 lands on the
        // world plane z = 0.
        ExpectNear(cam()->ViewportToWorldPoint({0, 0, 10}), {-c.halfWidth, -5, 0});
        ExpectNear(cam()->ViewportToWorldPoint({1, 1, 10}), {c.halfWidth, 5, 0});
        ExpectNear(cam()->ViewportToWorldPoint({0.5f, 0.5f, 10}), {0, 0, 0});
        // Screen points are in pixels from the bottom left corner, so x = w with y = 0 is the
        // lower right corner of the view.
        ExpectNear(cam()->ScreenToWorldPoint({static_cast<float>(c.w), 0, 10}), {c.halfWidth, -5, 0});
        ExpectNear(cam()->WorldToScreenPoint({0, 5, 0}), {static_cast<float>(c.w) / 2, static_cast<float>(c.h), 10});
    }
}

TEST_F(CameraTest, ConversionsRoundTrip) {
    for (auto [w, h] : {std::pair{540, 960}, std::pair{720, 960}}) {
        Restart(w, h);
        GameObject* c = MakeCamera();
        // Position, roll and size all differ from the plain camera, so an inverse that drops one
        // of them or applies them in the wrong order does not bring a point back.
        c->localPosition = {1.5f, -2, -10};
        c->SetEulerAngles({0, 0, 30});
        cam()->orthographicSize = 4;
        // Two corners, a point inside the view at another depth, and one outside the view at depth
        // 0: the conversions must carry on past the edges and not clamp.
        for (Vec3 v : {Vec3(0, 0, 10), Vec3(1, 1, 10), Vec3(0.25f, 0.8f, 3), Vec3(-0.5f, 1.5f, 0)}) {
            SCOPED_TRACE(testing::Message() << w << "x" << h << " viewport " << ToString(v));
            ExpectNear(cam()->WorldToViewportPoint(cam()->ViewportToWorldPoint(v)), v);
            Vec3 screen(v.x * static_cast<float>(w), v.y * static_cast<float>(h), v.z);
            // Screen values reach 1.5 * 960 = 1440 here, where neighbouring floats already lie
            // more than 1e-4 apart, hence the wider tolerance.
            ExpectNear(cam()->WorldToScreenPoint(cam()->ScreenToWorldPoint(screen)), screen, 1e-2f);
            ExpectNear(cam()->ScreenToWorldPoint(screen), cam()->ViewportToWorldPoint(v));
        }
        for (Vec3 world : {Vec3(0), Vec3(3, -1, 0), Vec3(-7, 12, 2)})
            ExpectNear(cam()->ViewportToWorldPoint(cam()->WorldToViewportPoint(world)), world);
    }
}

TEST_F(CameraTest, AnUnnormalizedRotationIsNormalizedNeverFailed) {
    const Quat quarterTurn = glm::angleAxis(glm::radians(90.0f), Vec3(0, 0, 1));
    // The scaled cases keep their direction, so they must act as the unit rotation. The tiny one
    // has a squared length of 1e-40, below the smallest normal float (about 1.2e-38), so its
    // length cannot be had reliably from its squares.
    struct Case {
        const char* name;
        Quat given;     // glm order: w, x, y, z
        Quat expected;  // what the camera must behave as
    } cases[] = {
        {"zero", Quat(0, 0, 0, 0), Identity()},
        {"identity times 2", Quat(2, 0, 0, 0), Identity()},
        {"tiny", Quat(1e-20f, 0, 0, 0), Identity()},
        {"quarter turn times 3", quarterTurn * 3.0f, quarterTurn},
        {"quarter turn times 0.01", quarterTurn * 0.01f, quarterTurn},
    };
    MakeCamera();
    GameObject& c = cam()->GetGameObject();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The reference values come from the same camera with the unit rotation, so the rotation
        // is all that differs between the two measurements.
        c.localRotation = k.expected;
        const Vec3 wantWorld = cam()->ViewportToWorldPoint({0.9f, 0.2f, 10});
        const Vec3 wantViewport = cam()->WorldToViewportPoint({1, 2, 0});
        c.localRotation = k.given;
        const Vec3 world = cam()->ViewportToWorldPoint({0.9f, 0.2f, 10});
        const Vec3 viewport = cam()->WorldToViewportPoint({1, 2, 0});
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(std::isfinite(world[i]) && std::isfinite(viewport[i]));
        ExpectNear(world, wantWorld);
        ExpectNear(viewport, wantViewport);
        ExpectNear(cam()->WorldToScreenPoint(cam()->ScreenToWorldPoint({100, 200, 10})), {100, 200, 10}, 1e-2f);
        Bounds view = cam()->ViewBounds();
        EXPECT_TRUE(std::isfinite(view.min.x) && std::isfinite(view.max.y));
    }
    Step();  // a frame with the camera rotated by a zero quaternion draws and hit-tests without fault
    // The loop ends on the quarter turn times 0.01, so the zero rotation is set again here, before
    // the injected input and the frame that handles it.
    c.localRotation = Quat(0, 0, 0, 0);
    engine().Inject({1, {0.5f, 0.5f}, true});
    Step();
    EXPECT_TRUE(engine().Screenshot(dataDir + "/zero-rotation.png"));
}
