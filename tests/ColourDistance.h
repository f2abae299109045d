#pragma once

#include "engine/core/Math.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

/// Colour distances as a viewer sees them: CIE 1976 L*a*b* (D65) from sRGB, and how a viewer with
/// deuteranopia sees a colour (Machado, Oliveira and Fernandes 2009, severity 1, on linear RGB).
namespace colour {

inline float linear(float c)
{
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

inline float encoded(float c)
{
    c = c < 0 ? 0 : (c > 1 ? 1 : c);
    return c <= 0.0031308f ? 12.92f * c : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f;
}

inline std::array<float, 3> lab(Color c)
{
    const float r = linear(c.r);
    const float g = linear(c.g);
    const float b = linear(c.b);
    const float x = (0.4124f * r + 0.3576f * g + 0.1805f * b) / 0.95047f;
    const float y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
    const float z = (0.0193f * r + 0.1192f * g + 0.9505f * b) / 1.08883f;
    const auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

/// CIE76 ΔE: about 2.3 is the smallest difference seen side by side; past 10 two patches are plainly
/// different colours.
inline float deltaE(Color a, Color b)
{
    const auto p = lab(a);
    const auto q = lab(b);
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                     (p[2] - q[2]) * (p[2] - q[2]));
}

inline Color deuteranopia(Color c)
{
    const float r = linear(c.r);
    const float g = linear(c.g);
    const float b = linear(c.b);
    return {encoded(0.367322f * r + 0.860646f * g - 0.227968f * b),
            encoded(0.280085f * r + 0.672501f * g + 0.047413f * b),
            encoded(-0.011820f * r + 0.042940f * g + 0.968881f * b), c.a};
}

/// Whether a drawn pixel's red, green and blue each lie within `tolerance` of the expected ones
/// (alpha aside), naming both when not.
inline ::testing::AssertionResult near(Color expected, Color actual, float tolerance)
{
    if (std::fabs(expected.r - actual.r) <= tolerance && std::fabs(expected.g - actual.g) <= tolerance &&
        std::fabs(expected.b - actual.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "expected (" << expected.r << ", " << expected.g << ", " << expected.b << "), drawn ("
           << actual.r << ", " << actual.g << ", " << actual.b << ")";
}

} // namespace colour
