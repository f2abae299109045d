#pragma once

#include "engine/core/Math.h"

#include <array>

class Collider;
class GameObject;
class Rigidbody;

/// A contact that began in the last world step, as one of its two sides sees it.
struct Collision {
    GameObject* other = nullptr;       ///< the object of the other collider
    Collider* otherCollider = nullptr; ///< the other side's collider
    Collider* ownCollider = nullptr;   ///< this side's collider
    Rigidbody* otherBody = nullptr;    ///< the body the other collider belongs to, if any
    int contactCount = 0;              ///< 0 for sensors, else 1 or 2
    std::array<Vec2, 2> contacts{};    ///< world points where the two touch
    Vec2 relativeVelocity;             ///< other's velocity minus own, at the first point
};
