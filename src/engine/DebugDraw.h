#pragma once

#include "engine/Math.h"

struct SDL_Renderer;
class PhysicsWorld;

/// Outlines of every shape in the world: the developer's view of the physics.
class DebugDraw {
public:
    /// Draws the world seen by a camera at `center` showing `halfHeight` world units above and
    /// below it, into the whole output of `renderer`.
    static void draw(SDL_Renderer* renderer, PhysicsWorld& world, Vec2 center, float halfHeight);
};
