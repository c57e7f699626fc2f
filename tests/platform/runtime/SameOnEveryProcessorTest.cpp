// A seeded run, or a recorded input replayed, must play out the same on a phone (arm64) as on the desktop
// (x86-64): the same balloons at the same places, the same tilts, a tap landing on the same point. These are
// the desktop's results, to the last bit; a build that fuses a multiply and an add into one rounding, or
// that draws random numbers in another order, gives others.
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Random.h"
#include "platform/support/PlatformTest.h"

using namespace eng;

namespace {

void ExpectSameBits(const Vec3& got, const Vec3& want) {
    EXPECT_EQ(got.x, want.x) << std::hexfloat << got.x << " for " << want.x;
    EXPECT_EQ(got.y, want.y) << std::hexfloat << got.y << " for " << want.y;
    EXPECT_EQ(got.z, want.z) << std::hexfloat << got.z << " for " << want.z;
}

}  // namespace

TEST(SameOnEveryProcessorTest, SeededDrawsAndTheirOrder) {
    const float want[] = {0x1.4768d8p+0f,  0x1.485ea6p+1f,  -0x1.76689p+1f, 0x1.17e36ap+1f,
                          -0x1.6240fap+1f, -0x1.ab0eaep+1f, 0x1.cb6e4cp+0f, 0x1.1f51fcp+1f,
                          -0x1.005a58p+1f, 0x1.09c602p+0f,  0x1.49b4f4p+0f, 0x1.e0f6fp-3f};
    Random::Seed(7);
    for (float w : want) EXPECT_EQ(Random::Range(-3.7f, 2.9f), w) << std::hexfloat << w;

    // The shake's offset takes x, then y, then z from the generator (with this seed the first three land inside
    // the sphere, and x and z differ).
    Random::Seed(4);
    float x = Random::Range(-1.0f, 1.0f), y = Random::Range(-1.0f, 1.0f), z = Random::Range(-1.0f, 1.0f);
    Random::Seed(4);
    ExpectSameBits(Random::InsideUnitSphere(), Vec3(x, y, z));
}

TEST(SameOnEveryProcessorTest, RotationsFromEulerAngles) {
    struct Case {
        Vec3 degrees;
        float x, y, z, w;
    } cases[] = {
        {{0, 0, 15}, 0, 0, 0x1.0b5152p-3f, 0x1.fb9eaap-1f},
        {{10, 20, 30}, 0x1.057cccp-3f, 0x1.28b5dep-3f, 0x1.ea153ep-3f, 0x1.e7315ep-1f},
        {{-92.7f, -186.9f, 7.7f}, -0x1.7167ep-9f, -0x1.61781p-1f, -0x1.7263c8p-1f, 0x1.ce27ep-8f},
        {{-53.5f, -134.5f, 26.5f}, -0x1.6ec4bcp-2f, -0x1.85fc2cp-1f, -0x1.4cae1ap-2f, 0x1.b99e82p-2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.degrees));
        Quat q = FromEulerDegrees(c.degrees);
        ExpectSameBits({q.x, q.y, q.z}, {c.x, c.y, c.z});
        EXPECT_EQ(q.w, c.w) << std::hexfloat << q.w;
    }
}

class SameOnEveryProcessorCameraTest : public PlatformTest {};

// Where a tap lands in the world under a shaken camera (moved, tilted, its rotation not normalized), and
// where a balloon shows on the screen: what decides which balloon a tap pops.
TEST_F(SameOnEveryProcessorCameraTest, TapsAndBalloonsUnderAShakenCamera) {
    GameObject* c = MakeCamera();
    c->localPosition = {0.3f, -0.7f, -10};
    c->localRotation = Quat(0.9f, 0.02f, -0.03f, 0.11f);
    Camera* cam = engine().MainCamera();
    struct Case {
        Vec3 in;  // taken as a tap's point on the screen, and as a balloon's place in the world
        Vec3 screenToWorld, worldToScreen;
    } cases[] = {
        {{137, 611, 10},
         {-0x1.f96394p+0f, -0x1.cd8028p-3f, -0x1.4c3fp-4f},
         {0x1.a83974p+14f, 0x1.a853fcp+15f, -0x1.3f1ed8p+4f}},
        {{402.5f, 95.25f, 10},
         {0x1.007d8ap+1f, -0x1.3182dcp+2f, -0x1.3a84p-4f},
         {0x1.387f78p+15f, 0x1.163dc2p+7f, -0x1.28292cp+3f}},
        {{1.7f, -3.2f, 0},
         {-0x1.305918p+0f, -0x1.8fe74ap+2f, -0x1.4c1816p+3f},
         {0x1.9ae1e6p+8f, 0x1.f21972p+7f, 0x1.406e0ap+3f}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(ToString(k.in));
        Vec3 w = cam->ScreenToWorldPoint(k.in), s = cam->WorldToScreenPoint(k.in);
        ExpectSameBits(w, k.screenToWorld);
        ExpectSameBits(s, k.worldToScreen);
    }
}
