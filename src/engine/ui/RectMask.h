#pragma once

#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

/// Clips the maskable graphics beneath it to its rectangle, and lets pointers hit graphics
/// beneath it only inside that rectangle (the viewport of a scroll view). The clip is the
/// rectangle's axis-aligned bounds on the screen.
class RectMask final : public Component {
public:
    /// The clip in screen pixels: x, y of the top left corner, width, height.
    [[nodiscard]] Rect screenClip() const;
    /// Whether the screen pixel lies inside the clip.
    [[nodiscard]] bool contains(Vec2 screenPoint) const;

    /// The clip that applies to `object`: the intersection of the live masks on it and its
    /// ancestors. False when there is none.
    static bool clipFor(const GameObject& object, Rect& clip);

protected:
    void awake() override;
    void onDestroy() override;
};
