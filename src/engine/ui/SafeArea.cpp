/*
 * Measures how much of the screen's top and bottom is held by strips on higher canvases, then
 * scales and centres a rect transform in the space left. `fit()` runs on enabling and on every
 * update, so a strip that appears, moves or goes is followed. It never writes `sizeDelta`, so
 * repeated runs start from the same design size and do not shrink it further.
 */
#include "engine/ui/SafeArea.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

Vec2 SafeArea::stripsOver(const Canvas* canvas)
{
    Vec2 strips;
    if (!canvas) {
        return strips;
    }
    const float screenHeight = static_cast<float>(Screen::height());
    for (const Canvas* above : Canvas::all()) {
        if (above->sortingOrder <= canvas->sortingOrder) {
            continue;
        }
        // A strip is a graphic of the overlay's root stretched across the screen's width and pinned
        // to one edge.
        for (const Graphic* g : above->graphics()) {
            const RectTransform& rt = g->rectTransform();
            if (rt.anchorMin.value().x != 0 || rt.anchorMax.value().x != 1 ||
                rt.anchorMin.value().y != rt.anchorMax.value().y ||
                (rt.anchorMin.value().y != 0 && rt.anchorMin.value().y != 1) ||
                rt.parentRect() != above->gameObject().getComponent<RectTransform>()) {
                continue;
            }
            const auto corners = rt.screenCorners(); // pixels, y down
            // Corners 0 and 1 are the bottom left and top left; the smaller y is the higher one on
            // the screen.
            const float top = std::min(corners[0].y, corners[1].y);
            const float bottom = std::max(corners[0].y, corners[1].y);
            const float scale = Canvas::scaleOf(canvas);
            if (rt.anchorMin.value().y == 1) {
                // A strip reaching down to pixel 120 at scale 2 takes 60 units. Clamping makes one
                // beyond the edge count 0, and overlapping strips count by the deepest.
                strips.y = std::max(strips.y, std::clamp(bottom, 0.0f, screenHeight) / scale);
            } else {
                strips.x = std::max(strips.x, (screenHeight - std::clamp(top, 0.0f, screenHeight)) / scale);
            }
        }
    }
    return strips;
}

void SafeArea::fit()
{
    auto* rt = gameObject().getComponent<RectTransform>();
    if (!rt) {
        return;
    }
    const RectTransform* parent = rt->parentRect();
    const Canvas* canvas = rt->canvas();
    const Vec2 room = parent ? parent->size() : Canvas::sizeOf(canvas);
    const Vec2 strips = stripsOver(canvas);
    const Vec2 free{room.x - 2 * margin, room.y - 2 * margin - strips.x - strips.y};
    const Vec2 design = rt->sizeDelta;
    float scale = 1;
    if (design.x > 0 && design.y > 0) {
        // A 1920 x 1080 design in an equal room with margin 20 and a top strip of 60 has 1880 x
        // 980 free: the scale is 980 / 1080, about 0.907, and the centre moves down 30. The lower
        // bound keeps the scale positive when no space is left.
        scale = std::clamp(std::min(free.x / design.x, free.y / design.y), 0.01f, 1.0f);
    }
    scale_ = scale;
    rt->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->pivot = {0.5f, 0.5f};
    // Centred in what the strips leave free.
    rt->anchoredPosition = {0, (strips.x - strips.y) / 2};
    if (gameObject().localScale().x != scale || gameObject().localScale().y != scale) {
        gameObject().setLocalScale({scale, scale, 1});
    }
}

void SafeArea::onEnable()
{
    fit();
}

void SafeArea::update()
{
    fit();
}

void SafeArea::readFields(const Fields& fields)
{
    fields.read("margin", margin);
}
