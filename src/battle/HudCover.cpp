/*
 * Measures the screen area of HUD elements and fades them. visibleRects() gathers the boxes of the
 * active covers, which screenRect() caches for one screen size; fade() takes the verdict on
 * whether a head lies under the element, moves alpha_ a step and passes it on to the graphics.
 */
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
        const Rect r = rect->screenRect();
        lo = {std::min(lo.x, r.xMin()), std::min(lo.y, r.yMin())};
        hi = {std::max(hi.x, r.xMax()), std::max(hi.y, r.yMax())};
    }
    for (const GameObject* child : o.children()) {
        // An inactive child is left out with its whole subtree. The box is cached, so a child
        // switched on later counts only after the screen size has changed.
        if (child->activeSelf()) {
            takeIn(*child, lo, hi);
        }
    }
}
/// The graphics of `o` and of all its descendants, into `out`.
void collectGraphics(const GameObject& o, std::vector<Ref<Graphic>>& out)
{
    for (Graphic* g : o.getComponents<Graphic>()) {
        out.emplace_back(g);
    }
    for (const GameObject* child : o.children()) {
        // Unlike takeIn(), this enters inactive children too: the list is built once, and they may
        // be shown later.
        collectGraphics(*child, out);
    }
}
} // namespace

Rect HudCover::screenRect() const
{
    return screenRect(Screen::width(), Screen::height());
}

Rect HudCover::screenRect(int width, int height) const
{
    if (width != rectWidth_ || height != rectHeight_) {
        constexpr float far = std::numeric_limits<float>::max();
        // The bounds start inside out, so the first rectangle sets both corners. If none is found,
        // lo stays above hi and the result is a default Rect.
        Vec2 lo{far, far};
        Vec2 hi{-far, -far};
        takeIn(gameObject(), lo, hi);
        rect_ = lo.x <= hi.x ? Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y} : Rect{};
        rectWidth_ = width;
        rectHeight_ = height;
    }
    return rect_;
}

void HudCover::visibleRects(const Engine& engine, std::vector<Rect>& out, std::vector<HudCover*>* covers)
{
    out.clear();
    if (covers) {
        covers->clear();
    }
    const int width = Screen::width();
    const int height = Screen::height();
    for (HudCover* cover : engine.componentsOfType<HudCover>()) {
        if (cover->isActiveAndEnabled()) {
            out.push_back(cover->screenRect(width, height));
            if (covers) {
                covers->push_back(cover);
            }
        }
    }
}

void HudCover::fade(bool headUnder, float dt)
{
    const float target = headUnder ? FADED_ALPHA : 1.0f;
    // Sized so that the whole way takes FADE_SECONDS: a dt of 0.03 s gives 0.7 * 0.03 / 0.15 =
    // 0.14, five such frames from full to faded.
    const float step = (1.0f - FADED_ALPHA) * dt / FADE_SECONDS;
    const float next = alpha_ < target ? std::min(target, alpha_ + step) : std::max(target, alpha_ - step);
    // The min and max above land exactly on the target, so a finished fade stops here and leaves
    // the graphics alone.
    if (next == alpha_) {
        return;
    }
    alpha_ = next;
    if (!graphicsFound_) {
        collectGraphics(gameObject(), graphics_);
        graphicsFound_ = true;
    }
    for (const Ref<Graphic>& g : graphics_) {
        if (Graphic* graphic = g.get()) {
            graphic->setFade(alpha_);
        }
    }
}
