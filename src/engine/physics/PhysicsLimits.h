#pragma once

#include "engine/core/Fields.h"

/// The ranges a template's physics numbers must lie in before they reach Box2D, whose own
/// asserts abort the game on negative damping or non-finite numbers and whose solver breaks
/// down long before these magnitudes. A number outside its range is logged and the member keeps
/// its default (see Fields). Our content stays far inside them.
namespace PhysicsLimits {
inline constexpr Fields::Range POSITION{-1e4f, 1e4f}; ///< offsets, anchors, points; world units
inline constexpr Fields::Range EXTENT{0, 1e4f};       ///< sizes and radii; world units
inline constexpr Fields::Range ANGLE{-1e6f, 1e6f};    ///< degrees
inline constexpr Fields::Range MASS{0, 1e6f};         ///< kilograms
inline constexpr Fields::Range DENSITY{0, 1e6f};      ///< kilograms per square unit
inline constexpr Fields::Range GRAVITY_SCALE{-1e3f, 1e3f};
inline constexpr Fields::Range DAMPING{0, 1e3f};         ///< 1/s, Box2D's linear and angular damping
inline constexpr Fields::Range COEFFICIENT{0, 1e3f};     ///< friction, restitution
inline constexpr Fields::Range MOTOR_SPEED{-1e6f, 1e6f}; ///< degrees per second
inline constexpr Fields::Range SPRING{0, 1e9f};          ///< weld stiffness (N·m) and damping
inline constexpr Fields::Range TORQUE{0, 1e9f};          ///< N·m
} // namespace PhysicsLimits
