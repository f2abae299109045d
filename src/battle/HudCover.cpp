#include "battle/HudCover.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"

#include <algorithm>
#include <limits>

namespace {
/// Grows [lo, hi] to take in the screen corners of `o`'s rectangle and those of its active descendants.
void takeIn(const GameObject& o, Vec2& lo, Vec2& hi)
{
    if (const auto* rect = o.getComponent<RectTransform>()) {
        for (const Vec2 corner : rect->screenCorners()) {
            lo = {std::min(lo.x, corner.x), std::min(lo.y, corner.y)};
            hi = {std::max(hi.x, corner.x), std::max(hi.y, corner.y)};
        }
    }
    for (const GameObject* child : o.children()) {
        if (child->activeSelf()) {
            takeIn(*child, lo, hi);
        }
    }
}
} // namespace

Rect HudCover::screenRect() const
{
    const int width = Screen::width();
    const int height = Screen::height();
    if (width != rectWidth_ || height != rectHeight_) {
        constexpr float far = std::numeric_limits<float>::max();
        Vec2 lo{far, far};
        Vec2 hi{-far, -far};
        takeIn(gameObject(), lo, hi);
        rect_ = lo.x <= hi.x ? Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y} : Rect{};
        rectWidth_ = width;
        rectHeight_ = height;
    }
    return rect_;
}

void HudCover::visibleRects(const Engine& engine, std::vector<Rect>& out)
{
    out.clear();
    for (const HudCover* cover : engine.componentsOfType<HudCover>()) {
        if (cover->isActiveAndEnabled()) {
            out.push_back(cover->screenRect());
        }
    }
}
