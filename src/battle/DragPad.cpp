/*
 * Switches the drag pad between its resting and dragging looks and reads the steering vector off
 * the knob; it keeps no state of its own.
 */
#include "battle/DragPad.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

void DragPad::atRest(Image* ring, Image* knob)
{
    // Ring and knob are handled separately, so the knob still turns transparent when there is no
    // ring.
    if (ring) {
        ring->gameObject().setLocalScale({REST_SCALE, REST_SCALE, REST_SCALE});
        setImageAlpha(ring, 0);
    }
    setImageAlpha(knob, 0);
}

void DragPad::begin(Image* ring, Image* knob)
{
    if (!ring) {
        return;
    }
    ring->gameObject().setLocalScale({DRAG_SCALE, DRAG_SCALE, DRAG_SCALE});
    setImageAlpha(ring, DRAG_ALPHA);
    setImageAlpha(knob, DRAG_ALPHA);
    // UI objects are placed by their rect transform; this also keeps the ring in the canvas plane.
    ring->rectTransform().setScreenPosition(Input::pointerPosition());
}

Vec3 DragPad::knobOffset(const GameObject& knob)
{
    // A knob without a rect transform falls back to its local position.
    const auto* rect = knob.getComponent<RectTransform>();
    return rect ? Vec3{rect->anchoredPosition.value().x, rect->anchoredPosition.value().y, 0}
                : knob.localPosition();
}

void DragPad::setImageAlpha(Image* img, float alpha)
{
    if (!img) {
        return;
    }
    // The colour is read back first so that red, green and blue survive the change of alpha.
    Color c = img->color();
    c.a = alpha;
    img->setColor(c);
}
