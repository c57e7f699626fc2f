#pragma once
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace eng {

// An orthographic camera. The main camera is the first active one on an object tagged "MainCamera".
// Viewport: (0, 0) bottom-left to (1, 1) top-right; screen: pixels, origin bottom-left; z is the depth
// in front of the camera. Its rotation may be unnormalized; it is normalized before use.
class Camera : public Component {
    SKY_COMPONENT(Camera)
    // -- editor fields (in registry order) --
    float orthographicSize = 5;  // half of the view height in world units
    Color backgroundColor{0.53f, 0.8f, 0.98f, 1};

    static void Describe(TypeBuilder<Camera>& t);
    void Awake() override;
    void OnDestroy() override;
    // Every awoken Camera, in the order they woke: what the frame walks instead of every object.
    static std::vector<Camera*>& All();

    static Camera* Main();

    float Aspect() const;
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
    Vec3 WorldToViewportPoint(const Vec3& world) const;
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    int PixelWidth() const;
    int PixelHeight() const;
    // World rectangle seen by the camera, as a box in x and y.
    Bounds ViewBounds() const;
};

}  // namespace eng
