/*
 * Works out a mask's clip from its rect transform and narrows it by the masks further up the
 * parent chain; a mask's arrival or removal is announced through `Canvas::graphicsChanged`.
 */
#include "engine/ui/RectMask.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

#include <algorithm>

Rect RectMask::screenClip() const
{
    const RectTransform* rt = gameObject().getComponent<RectTransform>();
    if (!rt) {
        // Intersecting with this zero rectangle always leaves a clip of no size.
        return {};
    }
    return rt->screenRect();
}

bool RectMask::contains(Vec2 screenPoint) const
{
    return screenClip().contains(screenPoint);
}

void RectMask::awake()
{
    Canvas::graphicsChanged(engine()); // the graphics beneath may now be clipped
}

void RectMask::onDestroy()
{
    Canvas::graphicsChanged(engine());
}

bool RectMask::clipFor(const GameObject& object, Rect& clip)
{
    bool found = false;
    for (const GameObject* o = &object; o; o = o->parent()) {
        const RectMask* mask = o->getComponent<RectMask>();
        if (!mask || !mask->isActiveAndEnabled()) {
            continue;
        }
        const Rect r = mask->screenClip();
        // The first mask found overwrites `clip`, so its incoming value never matters; with no
        // live mask it stays untouched.
        if (!found) {
            clip = r;
            found = true;
            continue;
        }
        clip = clip.intersection(r);
    }
    return found;
}
