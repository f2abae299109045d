#include "engine/ui/EventTrigger.h"

bool EventTrigger::handlesPointer(PointerEventType type) const
{
    switch (type) {
    case PointerEventType::Down:
        return static_cast<bool>(pointerDown);
    case PointerEventType::Up:
        return static_cast<bool>(pointerUp);
    case PointerEventType::Click:
        return static_cast<bool>(pointerClick);
    case PointerEventType::BeginDrag:
        return static_cast<bool>(beginDrag);
    case PointerEventType::Drag:
        return static_cast<bool>(drag);
    case PointerEventType::EndDrag:
        return static_cast<bool>(endDrag);
    }
    return false;
}
