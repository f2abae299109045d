#include "widgets/ScrollCircle.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

void ScrollCircle::start()
{
    ScrollRect::start();
    const RectTransform* own = gameObject().getComponent<RectTransform>();
    mRadius = own ? 0.5f * own->sizeDelta.value().x : 0.0f;
}

void ScrollCircle::onDrag(PointerEventData& event)
{
    ScrollRect::onDrag(event);
    if (!content) {
        return;
    }
    // A negative width counts as none, so the knob stays home rather than flipping over.
    const float limit = mRadius > 0 ? mRadius : 0.0f;
    const Vec2 p = content->anchoredPosition;
    const float length = p.length();
    if (length > limit) {
        setContentAnchoredPosition(p / length * limit);
    }
}
