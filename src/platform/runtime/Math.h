#pragma once
// Vectors, rotations and colours shared by the engine and the game.
#define GLM_FORCE_SILENT_WARNINGS
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <string>

namespace eng {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;  // glm keeps (w, x, y, z); dumps and scene files use (x, y, z, w)

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
};

// Axis-aligned box in world units.
struct Bounds {
    Vec3 min{0}, max{0};
    Vec3 Center() const { return (min + max) * 0.5f; }
    Vec3 Size() const { return max - min; }
};

inline Quat Identity() {
    return Quat(1, 0, 0, 0);
}

// A quaternion that may be unnormalized (the camera shake writes such ones); a zero one counts as identity.
Quat Normalized(const Quat& q);

// Rotation from Euler angles in degrees, applied z, then x, then y (the usual game-engine order).
Quat FromEulerDegrees(const Vec3& degrees);
Vec3 ToEulerDegrees(const Quat& q);

std::string ToString(const Vec3& v);

// Converting a float that is not finite or lies outside an integer type's range is undefined behaviour;
// these two are the only ways the engine turns floats into integers where the float comes from outside.
// The integer that v truncates to, or false when there is none.
template <class I>
bool TruncateToInt(double v, I& out) {
    // The upper bound is a power of two, exact as a double, and itself out of range.
    constexpr double lo = static_cast<double>(std::numeric_limits<I>::min());
    constexpr double hi = 2.0 * static_cast<double>(std::numeric_limits<I>::max() / 2 + 1);
    if (!(v > lo - 1.0 && v < hi)) return false;
    out = static_cast<I>(v);
    return true;
}
// The integer that v truncates to, held to the type's range; 0 for NaN.
template <class I>
I ClampToInt(double v) {
    I out{};
    if (TruncateToInt(v, out)) return out;
    if (std::isnan(v)) return 0;
    return v < 0 ? std::numeric_limits<I>::min() : std::numeric_limits<I>::max();
}

}  // namespace eng
