#pragma once

#include <cmath>

/// A 2-component vector in world units.
struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) { return *this = *this + o; }
    constexpr Vec2& operator-=(Vec2 o) { return *this = *this - o; }
    constexpr Vec2& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const Vec2&) const = default;

    [[nodiscard]] float length() const { return std::sqrt(x * x + y * y); }
    [[nodiscard]] constexpr float lengthSquared() const { return x * x + y * y; }
    /// Unit vector in the same direction; zero for a (nearly) zero vector.
    [[nodiscard]] Vec2 normalized() const
    {
        const float l = length();
        return l > 1e-5f ? *this / l : Vec2{};
    }
    [[nodiscard]] static constexpr float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    /// Unsigned angle in degrees, 0..180; 0 when either vector is (nearly) zero.
    [[nodiscard]] static float angle(Vec2 a, Vec2 b);
};

constexpr Vec2 operator*(float s, Vec2 v)
{
    return v * s;
}

/// A 3-component vector; the game's points and steering vectors carry z, which
/// the 2D world ignores.
struct Vec3 {
    float x = 0;
    float y = 0;
    float z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vec3(Vec2 v) : x(v.x), y(v.y) {}

    [[nodiscard]] constexpr Vec2 xy() const { return {x, y}; }
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr bool operator==(const Vec3&) const = default;

    [[nodiscard]] float length() const { return std::sqrt(x * x + y * y + z * z); }
    /// Unit vector in the same direction; zero for a (nearly) zero vector.
    [[nodiscard]] Vec3 normalized() const
    {
        const float l = length();
        return l > 1e-5f ? *this / l : Vec3{};
    }
    [[nodiscard]] static constexpr Vec3 cross(Vec3 a, Vec3 b)
    {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
};

constexpr Vec3 operator*(float s, Vec3 v)
{
    return v * s;
}

/// An RGBA colour, each channel 0..1.
struct Color {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;
    constexpr bool operator==(const Color&) const = default;
};

namespace math {
inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float DEG_TO_RAD = PI / 180.0f;
inline constexpr float RAD_TO_DEG = 180.0f / PI;

/// Rotates `v` by `degrees` counter-clockwise.
inline Vec2 rotate(Vec2 v, float degrees)
{
    const float c = std::cos(degrees * DEG_TO_RAD);
    const float s = std::sin(degrees * DEG_TO_RAD);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
} // namespace math

inline float Vec2::angle(Vec2 a, Vec2 b)
{
    const float lengths = std::sqrt(a.lengthSquared() * b.lengthSquared());
    if (lengths < 1e-15f) {
        return 0;
    }
    float c = dot(a, b) / lengths;
    c = c < -1 ? -1 : (c > 1 ? 1 : c);
    return std::acos(c) * math::RAD_TO_DEG;
}
