#pragma once

#include "engine/core/Math.h"

class Camera;
class Engine;
class Renderer;
class SpriteRenderer;

/// The frame pipeline: what one drawn frame is made of.
///
///   1. clear with the main camera's background colour (`NO_CAMERA_BACKGROUND` without a camera);
///   2. with a main camera, every enabled sprite renderer on an active object, in sorting order;
///   3. the overlays (`Renderer::drawOverlays`): UI canvases, developer views.
///
/// The application calls `drawFrame` from the engine's frame-render phase; tests and benchmarks
/// call it on an `OffscreenRenderer`. The camera maps the world onto the whole output.
class Graphics {
public:
    /// Draws one frame of `engine` into `renderer`, which is `Renderer::current()` meanwhile.
    static void drawFrame(Engine& engine, Renderer& renderer);
    /// Steps 1 and 2 only.
    static void drawWorld(Engine& engine, Renderer& renderer);
    /// One sprite renderer as `camera` sees it on `renderer`'s output.
    static void drawSprite(const SpriteRenderer& sprite, const Camera& camera, Renderer& renderer);

    /// Sprites drawn by the last frame (sprites wholly off the output are skipped).
    [[nodiscard]] static int spritesDrawn();

    static constexpr Color NO_CAMERA_BACKGROUND{0, 0, 0, 1};
};
