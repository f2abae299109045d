#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <utility>
#include <vector>

class Camera;
class Engine;
class Overlay;

/// Tells a window whether a frame drawn now could show anything the one it drew last did not, so a
/// screen that stands still is not drawn again: the window keeps showing the last frame.
///
/// What a frame is drawn from (see `Graphics`) is marked where it changes, in counts the engine
/// keeps (`Engine::Registries`: meshes to rebuild, rectangles resized, moves to another parent,
/// `shownChanges`; and the components' generation, for what came, went, showed or hid). The few
/// plain fields a frame reads are compared instead: the main camera's, the overlays and their order,
/// the screen's size. The world's sprites follow bodies and effects that change with game time, in
/// plain fields too, so while game time runs with sprites in the world or the physics outlines
/// shown, every frame counts as changed. Each check reads a few dozen values, however big the scene.
class FrameChanges {
public:
    /// Whether `engine` could now show something else than when `noteDrawn` was last called; true
    /// before the first and after `forget`.
    [[nodiscard]] bool changed(const Engine& engine) const;
    /// Notes what `engine` shows now, as a frame of it is about to be drawn. Changes made while it
    /// draws count for the next frame.
    void noteDrawn(const Engine& engine);
    /// The next frame counts as changed: the picture the window showed was lost or resized.
    void forget() { noted_ = false; }

private:
    /// The main camera's plain fields.
    struct View {
        const Camera* camera = nullptr;
        Vec3 position;
        float size = 0;
        Color background;
        Vec2 framingOffset;
        Vec2 effectOffset;
        float zoom = 0;
        bool operator==(const View&) const = default;
    };
    /// What a frame is drawn from, but for the overlays.
    struct Look {
        std::uint64_t components = 0;
        std::uint64_t meshesDirtied = 0;
        std::uint64_t resizes = 0;
        std::uint64_t reparentings = 0;
        std::uint64_t shownChanges = 0;
        /// Game seconds while they move the world's sprites (see above); 0 otherwise.
        double movingTime = 0;
        int screenWidth = 0;
        int screenHeight = 0;
        View view;
        bool operator==(const Look&) const = default;
    };
    [[nodiscard]] static Look look(const Engine& engine);
    [[nodiscard]] bool sameOverlays(const Engine& engine) const;

    bool noted_ = false;
    Look drawn_;
    std::vector<std::pair<const Overlay*, int>> overlays_; ///< drawn, with their order
};
