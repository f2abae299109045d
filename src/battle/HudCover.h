#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <vector>

class Engine;

/// Marks a HUD element that no fighter should hide under (a health bar, the clock, a button): the
/// fight's view keeps the living fighters' heads below the visible ones; where a fight spreads
/// wider than the view can hold, the element fades while a head lies under it, so the fighter
/// still shows. The run report counts the frames in which a head lies under one that hides it.
///
/// Template fields: none; it takes the element's rectangle and its descendants'.
class HudCover final : public Component {
public:
    /// The screen pixels (origin top left, y down) the element and its descendants cover: their
    /// rectangles' bounding box. Worked out again only when the screen's size changes, so the
    /// element is taken to stay where its layout puts it.
    [[nodiscard]] Rect screenRect() const;

    /// The rectangles of `engine`'s covers that show now, into `out` (cleared first), and the covers
    /// themselves into `covers` when given, in the same order.
    static void visibleRects(const Engine& engine, std::vector<Rect>& out,
                             std::vector<HudCover*>* covers = nullptr);

    /// The alpha the element is drawn with while a head lies under it, and the real seconds it takes
    /// to fade from full to that and back.
    static constexpr float FADED_ALPHA = 0.3f;
    static constexpr float FADE_SECONDS = 0.15f;
    /// Eases the element's alpha for one frame of `dt` real seconds towards faded while `headUnder`,
    /// else towards full.
    void fade(bool headUnder, float dt);
    /// The element's alpha now.
    [[nodiscard]] float alpha() const { return alpha_; }
    /// Whether it hides what lies under it: drawn at least half opaque.
    [[nodiscard]] bool hides() const { return alpha_ >= 0.5f; }

private:
    mutable Rect rect_;
    /// `screenRect()` on a screen of that size, pixels.
    [[nodiscard]] Rect screenRect(int width, int height) const;
    mutable int rectWidth_ = -1; ///< the screen size `rect_` was worked out at
    mutable int rectHeight_ = -1;
    float alpha_ = 1;
    std::vector<Ref<Graphic>> graphics_; ///< the element's and its descendants', found at the first fade
    bool graphicsFound_ = false;
};
