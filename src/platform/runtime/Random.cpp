#include "platform/runtime/Random.h"

#include <algorithm>

namespace eng {

std::mt19937_64& Random::Gen() {
    static std::mt19937_64 gen(0x5eed5eedULL);
    return gen;
}

void Random::Seed(uint64_t seed) {
    Gen().seed(seed);
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    return static_cast<int>(min + static_cast<int64_t>(Gen()() % span));
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 steps, so both 0 and 1 can come out.
    uint32_t bits = static_cast<uint32_t>(Gen()() >> 40);
    return static_cast<float>(bits) / 16777215.0f;
}

float Random::Range(float min, float max) {
    // Weighted so that 0 and 1 give the bounds themselves; clamped against rounding in between.
    float v = Value();
    float x = min * (1 - v) + max * v;
    return std::clamp(x, std::min(min, max), std::max(min, max));
}

Vec3 Random::InsideUnitSphere() {
    for (;;) {
        // One draw a statement: the order in which a call's arguments are worked out is the compiler's to pick
        // (x86-64 takes them last to first, arm64 first to last), and a seeded run must be the same on both.
        float x = Range(-1.0f, 1.0f);
        float y = Range(-1.0f, 1.0f);
        float z = Range(-1.0f, 1.0f);
        Vec3 p(x, y, z);
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

}  // namespace eng
