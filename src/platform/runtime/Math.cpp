/*
 * Turns rotations between quaternions and Euler angles in degrees, and prints vectors. The two
 * conversions share one axis order, so a change to either needs the same change in the other.
 */
#include "platform/runtime/Math.h"

#include <cmath>
#include <cstdio>

namespace eng {

Quat Normalized(const Quat& q) {
    float len = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    // Written as a negated comparison so that a NaN length also gives the identity.
    if (!(len > 1e-12f) || !std::isfinite(len)) return Identity();
    return Quat(q.w / len, q.x / len, q.y / len, q.z / len);
}

Quat FromEulerDegrees(const Vec3& d) {
    Vec3 r = glm::radians(d);
    Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
    Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
    Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
    return qy * qx * qz;
}

Vec3 ToEulerDegrees(const Quat& qIn) {
    Quat q = Normalized(qIn);
    // Inverse of the y * x * z composition above.
    float sinX = 2.0f * (q.w * q.x - q.y * q.z);
    // Rounding can carry this just past 1, where asin returns NaN.
    sinX = std::fmax(-1.0f, std::fmin(1.0f, sinX));
    float x = std::asin(sinX);
    float y = std::atan2(2.0f * (q.w * q.y + q.x * q.z), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
    float z = std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
    Vec3 deg = glm::degrees(Vec3(x, y, z));
    // atan2 and asin give negative angles too: -90 becomes 270.
    for (int i = 0; i < 3; ++i)
        if (deg[i] < 0) deg[i] += 360.0f;
    return deg;
}

std::string ToString(const Vec3& v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", static_cast<double>(v.x), static_cast<double>(v.y),
                  static_cast<double>(v.z));
    return buf;
}

}  // namespace eng
