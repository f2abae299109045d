#pragma once

#include "engine/ui/ScrollRect.h"

/// A scroll view used as a joystick: the content (the knob) follows the drag but stays within a
/// circle around its anchor whose radius is half the widget's width. After release the scroll
/// view's own settings apply (an elastic one brings the knob home).
class ScrollCircle : public ScrollRect {
public:
    /// The knob's largest distance from its anchor, local units (set when first enabled).
    [[nodiscard]] float radius() const { return mRadius; }

    /// Lets the scroll view move the knob, then pulls it back onto the circle if it went past.
    void onDrag(PointerEventData& event) override;

protected:
    /// The scroll view's own start, then the radius from the rectangle's `sizeDelta` width.
    void start() override;

    /// The knob's largest distance from its anchor, local units.
    float mRadius = 0;
};
