#pragma once

#include "engine/core/Math.h"

#include <cstdint>

/// The game's random draws, from one seedable generator so that a seeded run repeats.
class Random {
public:
    static void seed(std::uint64_t seed);
    /// An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    [[nodiscard]] static int range(int minInclusive, int maxExclusive);
    /// A float in [minInclusive, maxInclusive].
    [[nodiscard]] static float range(float minInclusive, float maxInclusive);
    /// A float in [0, 1).
    [[nodiscard]] static float value();
    /// A point inside the unit sphere, uniformly.
    [[nodiscard]] static Vec3 insideUnitSphere();
    /// A point inside the unit circle, uniformly.
    [[nodiscard]] static Vec2 insideUnitCircle();
};
