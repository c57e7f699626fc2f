#pragma once
#include <cstdint>
#include <random>

#include "platform/runtime/Math.h"

namespace eng {

// The one random generator of the engine; seeded from the command line so that runs can be replayed.
class Random {
public:
    static void Seed(uint64_t seed);
    // Integer from min to max - 1 (max exclusive); min when the range is empty.
    static int Range(int min, int maxExclusive);
    // Float from min to max, both ends included; crossed bounds give a value between them.
    static float Range(float min, float max);
    // A point inside the sphere of radius 1, uniform in volume.
    static Vec3 InsideUnitSphere();
    static float Value();  // 0 to 1, both included
private:
    static std::mt19937_64& Gen();
};

}  // namespace eng
