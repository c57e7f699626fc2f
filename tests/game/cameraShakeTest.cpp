/*
 * Runs the shake component on a camera resting at (0, 0, -10) and checks, frame by frame, how far
 * it strays and when it stops. SetUp() steps one frame so that the component starts and takes its
 * rest pose before a test moves or shakes the camera. ShakenFrames() runs a shake to its end and
 * returns its length.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/cameraShake.h"
#include "platform/render/Camera.h"
#include "platform/runtime/GameObject.h"
#include "support/EngineTest.h"

using eng::Vec3;

class CameraShakeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        cam = MakeCamera();
        shake = cam->AddComponent<cameraShake>();
        Step();
    }
    // Frames until the shake is over, each checked against the intensity it started with.
    int ShakenFrames() {
        int frames = 0;
        while (shake->shake_intensity > 0 && frames < 1000) {
            // Read before the frame, which lowers it. With 0.1 here, the camera may stray 0.1
            // units and each part of the rotation 0.02.
            float i = shake->shake_intensity;
            Step();
            ++frames;
            Vec3 offset = cam->Position() - Vec3(0, 0, -10);
            EXPECT_LE(std::sqrt(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z), i + 1e-6f);
            const eng::Quat& q = cam->localRotation;
            EXPECT_LE(std::fabs(q.x), 0.2f * i + 1e-6f);
            EXPECT_LE(std::fabs(q.y), 0.2f * i + 1e-6f);
            EXPECT_LE(std::fabs(q.z), 0.2f * i + 1e-6f);
            EXPECT_LE(std::fabs(q.w - 1), 0.2f * i + 1e-6f);
        }
        return frames;
    }
    eng::GameObject* cam = nullptr;
    cameraShake* shake = nullptr;
};

TEST_F(CameraShakeTest, NothingShakesBeforeTheFirstShake) {
    Step(10);
    EXPECT_EQ(cam->Position(), Vec3(0, 0, -10));
    EXPECT_EQ(shake->shake_intensity, 0);
}

TEST_F(CameraShakeTest, AShakeLasts51FramesWithinItsFallingIntensityAlsoAtTimeScaleZero) {
    engine().timeScale = 0;
    shake->Shake();
    EXPECT_EQ(ShakenFrames(), 51);
    // It ends where the last frame left it, a hair from the rest pose, and stays there.
    Vec3 last = cam->Position();
    EXPECT_NEAR(last.x, 0, 1e-6f);
    EXPECT_NEAR(last.z, -10, 1e-6f);
    Step(5);
    EXPECT_EQ(cam->Position(), last);
}

TEST_F(CameraShakeTest, ASecondShakeStartsAgainFromFullStrength) {
    shake->Shake();
    // Stops the first shake after 30 of its 51 frames. The second must then last 51 frames, not
    // the 21 left over plus 51.
    Step(30);
    shake->Shake();
    EXPECT_FLOAT_EQ(shake->shake_intensity, 0.1f);
    EXPECT_EQ(ShakenFrames(), 51);
}

TEST_F(CameraShakeTest, ShakesAroundThePoseTakenAtStartAndViewConversionsFollowTheDisplacedCamera) {
    // The rest pose was taken at x = 0, so a shake brings the camera back to within 0.1 of 0 and
    // not of 3.
    cam->localPosition = {3, 0, -10};  // moved after the component started
    shake->Shake();
    Step();
    EXPECT_LE(std::fabs(cam->Position().x), 0.1f + 1e-6f);
    // The rotation is left unnormalized; conversions normalize it and stay sound.
    Vec3 centre = eng::Camera::Main()->ViewportToWorldPoint({0.5f, 0.5f, 0});
    EXPECT_NEAR(centre.x, cam->Position().x, 1e-4f);
    EXPECT_NEAR(centre.y, cam->Position().y, 1e-4f);
    EXPECT_TRUE(std::isfinite(eng::Camera::Main()->ViewportToWorldPoint({1, 1, 0}).x));
}
