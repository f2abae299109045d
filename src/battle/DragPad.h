#pragma once

#include "engine/core/Math.h"

class GameObject;
class Image;

/// The battle HUD's drag pad: a ring with a knob that a scroll joystick keeps inside it. At rest the
/// ring is invisible and scaled up to cover the screen, so a touch anywhere starts a drag; while
/// dragging it shows, half transparent, under the finger.
class DragPad {
public:
    /// Scale of the ring at rest: big enough that a touch anywhere lands on it.
    static constexpr float REST_SCALE = 100;
    /// Scale of the ring while dragging.
    static constexpr float DRAG_SCALE = 0.85f;
    /// Alpha of ring and knob while dragging (0 at rest).
    static constexpr float DRAG_ALPHA = 0.5f;

    /// Puts the pad at rest: ring scaled up, ring and knob transparent.
    static void atRest(Image* ring, Image* knob);
    /// Shows the pad under the current pointer.
    static void begin(Image* ring, Image* knob);
    /// The knob's offset from the ring's centre, in canvas units: the steering vector.
    [[nodiscard]] static Vec3 knobOffset(const GameObject& knob);
    /// Keeps `img`'s colour and replaces its alpha (0..1).
    static void setImageAlpha(Image* img, float alpha);
};
