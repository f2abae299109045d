#pragma once

#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

#include <vector>

class Engine;

/// Marks a HUD element that no fighter should hide under (a health bar, the clock, a button): the
/// fight's view keeps the living fighters' heads below the visible ones, and the run report counts
/// the frames in which one still lies under one.
///
/// Template fields: none; it takes the element's rectangle and its descendants'.
class HudCover final : public Component {
public:
    /// The screen pixels (origin top left, y down) the element and its descendants cover: their
    /// rectangles' bounding box. Worked out again only when the screen's size changes, so the
    /// element is taken to stay where its layout puts it.
    [[nodiscard]] Rect screenRect() const;

    /// The rectangles of `engine`'s covers that show now, into `out` (cleared first).
    static void visibleRects(const Engine& engine, std::vector<Rect>& out);

private:
    mutable Rect rect_;
    mutable int rectWidth_ = -1; ///< the screen size `rect_` was worked out at
    mutable int rectHeight_ = -1;
};
