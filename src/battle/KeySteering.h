#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Signal.h"
#include "engine/platform/Input.h"

#include <functional>

class GameObject;
class Image;
class ScrollCircle;

/// Steers with keys and gamepad sticks through the battle's drag pad, as a pointer drag would: the
/// pad shows at a fixed spot, its knob sits at the steering vector times the pad's radius, and the
/// spawner's drag hooks get that knob. Letting go ends the drag. A pointer held takes over; while
/// the pad is covered (a panel is open) the keys leave it alone and the arrows move focus. Hides
/// the mouse cursor while keys steer. On the drag pad's ring (see `DragPad::bind`).
class KeySteering final : public Component {
public:
    /// Whose keys and sticks steer.
    SteerSeat seat = SteerSeat::Solo;
    /// Where the pad shows while keys steer, as a share of the screen (0..1 from the top left).
    Vec2 screenSpot = LEFT_SPOT;
    /// The pad's spot for the solo player and the left seat: the lower left.
    static constexpr Vec2 LEFT_SPOT{0.16f, 0.72f};
    /// The right seat's spot: the lower right.
    static constexpr Vec2 RIGHT_SPOT{0.84f, 0.72f};
    Ref<Image> ring;
    Ref<Image> knob;
    Ref<ScrollCircle> circle;
    /// Keys began to steer.
    Signal<> dragBegin;
    /// Each frame keys steer, with the knob where they put it.
    Signal<GameObject*> drag;
    /// Keys let go, or a pointer or a panel took over.
    Signal<> dragEnd;
    /// Whether a pointer held takes over from the keys; false for a pad no pointer drags (a versus
    /// match's player 2, whose keys steer while player 1 drags).
    bool pointerTakesOver = true;
    /// Whether no panel lies over the pad; unset, a raycast at the pad's spot says (a pad that takes
    /// no pointer cannot be hit, so its battle says).
    std::function<bool()> uncovered;

    /// Whether keys or a stick steer now.
    [[nodiscard]] bool steering() const { return steering_; }

protected:
    void update() override;
    void onDisable() override;

private:
    /// Whether a tap on the pad would reach it: no panel lies over it.
    [[nodiscard]] bool padReachable() const;
    void stop();

    bool steering_ = false;
};
