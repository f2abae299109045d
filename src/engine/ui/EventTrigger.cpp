/*
 * Reports an event type as handled while its signal has a handler, so types nobody listens for are
 * left to other components or to an ancestor.
 */
#include "engine/ui/EventTrigger.h"

bool EventTrigger::handlesPointer(PointerEventType type) const
{
    switch (type) {
    case PointerEventType::Down:
        return !pointerDown.empty();
    case PointerEventType::Up:
        return !pointerUp.empty();
    case PointerEventType::Click:
        return !pointerClick.empty();
    case PointerEventType::BeginDrag:
        return !beginDrag.empty();
    case PointerEventType::Drag:
        return !drag.empty();
    case PointerEventType::EndDrag:
        return !endDrag.empty();
    }
    return false;
}
