#pragma once

#include "engine/core/Math.h"

struct SDL_Renderer;
class Engine;
class PhysicsWorld;

/// Outlines of every shape in the world: the developer's view of the physics.
class DebugDraw {
public:
    /// Draws the world seen by a camera at `center` showing `halfHeight` world units above and
    /// below it, into the whole output of `renderer`.
    static void draw(SDL_Renderer* renderer, PhysicsWorld& world, Vec2 center, float halfHeight);

    /// Shows or hides the outlines over every frame `engine` draws (an overlay above the UI), as
    /// the current engine's main camera sees them (centre 0, 0 and 6 units up and down without a
    /// camera). F1 toggles them in a window.
    static void setShown(Engine& engine, bool shown);
    [[nodiscard]] static bool shown(const Engine& engine);
};
