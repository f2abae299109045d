#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

/// An orthographic camera looking down the z axis at its object's position; it does not turn.
///
/// Screen points are in pixels with the origin at the top left and y growing down, as in `Input`;
/// their z is a distance along the view axis: `worldToScreenPoint` gives the world z minus the
/// camera's, `screenToWorldPoint` adds the camera's z back. The screen is `Screen`'s size.
///
/// Template fields: "orthographicSize", "backgroundColor".
class Camera : public Component {
public:
    /// Half the visible height, world units; the visible width follows the screen's aspect.
    float orthographicSize = 5;
    /// What the frame is cleared with before the sprites.
    Color backgroundColor{0.094f, 0.11f, 0.149f, 1};

    /// How the view is presented on top of the position and size above, which the game's rules
    /// set and read. Drawing and pointer mapping look through the shifted and zoomed view, so a
    /// battle can keep its fighters clear of the HUD (`framingOffset`), shake on a blow or push in
    /// on the last one (`effectOffset`, `zoom`) without moving the camera the rules know. World
    /// units; a zoom above 1 shows less.
    Vec2 framingOffset;
    Vec2 effectOffset;
    float zoom = 1;

    /// The camera that draws the frame: of the current engine's enabled cameras on active objects,
    /// the first tagged "MainCamera", else the first; null when there is none.
    [[nodiscard]] static Camera* main();
    [[nodiscard]] static Camera* main(const Engine& engine);

    [[nodiscard]] Vec3 worldToScreenPoint(Vec3 world) const;
    [[nodiscard]] Vec3 screenToWorldPoint(Vec3 screen) const;
    /// The same for an output of `width` x `height` pixels (an image that is not the screen).
    [[nodiscard]] Vec2 worldToScreen(Vec2 world, float width, float height) const;
    [[nodiscard]] Vec2 screenToWorld(Vec2 screen, float width, float height) const;

    /// The centre of the view as drawn: the position with the offsets above.
    [[nodiscard]] Vec2 viewCenter() const;
    /// Half the visible height as drawn: the size over the zoom.
    [[nodiscard]] float viewSize() const;
    /// Screen pixels per world unit on an output `height` pixels high.
    [[nodiscard]] float pixelsPerUnit(float height) const;
    /// Screen width / height.
    [[nodiscard]] static float aspect();
    /// Half the visible width and height as drawn, world units.
    [[nodiscard]] Vec2 halfExtents() const;

    static constexpr const char* MAIN_CAMERA_TAG = "MainCamera";

    ~Camera() override;

protected:
    void awake() override;
    void readFields(const Fields& fields) override;
};
