/*
 * Draws random numbers from one 64-bit Mersenne Twister kept in the current context. The draws
 * share its sequence, so under a fixed seed an added or reordered draw changes the ones that
 * follow.
 */
#include "engine/core/Random.h"

#include "engine/core/Context.h"

#include <random>

namespace {
/// The run's random source, seeded from the device until `seed`.
struct Source {
    std::mt19937_64 generator{std::random_device{}()};
};

std::mt19937_64& generator()
{
    return Context::current().get<Source>().generator;
}
} // namespace

void Random::seed(std::uint64_t seed)
{
    generator().seed(seed);
}

int Random::range(int minInclusive, int maxExclusive)
{
    // An empty range takes nothing from the generator, so the sequence does not advance.
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(generator());
}

float Random::range(float minInclusive, float maxInclusive)
{
    if (maxInclusive <= minInclusive) {
        return minInclusive;
    }
    return minInclusive + (maxInclusive - minInclusive) *
                              static_cast<float>(std::generate_canonical<double, 53>(generator()));
}

float Random::value()
{
    // Narrowing to float can round a double just below 1 up to 1.0f; that draw becomes 0, keeping
    // 1 excluded.
    const float v = static_cast<float>(std::generate_canonical<double, 53>(generator()));
    return v < 1.0f ? v : 0.0f;
}

Vec3 Random::insideUnitSphere()
{
    // Draws from the enclosing cube until a point lands in the ball, about 52% per try, so the
    // number of draws varies.
    for (;;) {
        const Vec3 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) {
            return p;
        }
    }
}

Vec2 Random::insideUnitCircle()
{
    for (;;) {
        const Vec2 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (p.lengthSquared() <= 1.0f) {
            return p;
        }
    }
}
