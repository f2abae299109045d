#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"

class GameObject;

/// What a UI element learns about one pointer (a finger, or the mouse as pointer 0).
/// Positions are screen pixels, origin top left, y down.
struct PointerEventData {
    int id = 0;                   ///< the pointer's id (`PointerEvent::id`)
    Vec2 position;                ///< where the pointer is now
    Vec2 delta;                   ///< movement since the pointer's previous event
    Vec2 pressPosition;           ///< where it went down
    bool dragging = false;        ///< a drag began (moved past the drag threshold)
    Ref<GameObject> pointerPress; ///< the object handling press, release and click; empty if none
    Ref<GameObject> pointerDrag;  ///< the object handling the drag; empty if none
};

/// The pointer events of the UI, in the order one pointer produces them:
/// Down, then (past the drag threshold) BeginDrag, Drag..., EndDrag, then Up and, for a tap that
/// never dragged and ended on the object it began on, Click.
enum class PointerEventType { Down, Up, Click, BeginDrag, Drag, EndDrag };

/// Implemented by components that react to pointers. The event system sends each event to the
/// nearest object, from the one hit upwards through its ancestors, that has an enabled
/// component handling that type of event, and there to every such component in component order.
/// So a button inside a scroll view takes taps while the scroll view takes drags.
class PointerHandler {
public:
    /// Handlers are components; the engine owns and deletes them.
    virtual ~PointerHandler() = default;

    /// Whether this component takes events of `type`.
    [[nodiscard]] virtual bool handlesPointer(PointerEventType type) const = 0;

    /// The pointer went down on this element.
    virtual void onPointerDown(PointerEventData& /*event*/) {}
    /// The pointer that went down on this element was released (anywhere), or it began a drag
    /// that another element takes.
    virtual void onPointerUp(PointerEventData& /*event*/) {}
    /// A tap: down and up on this element with no drag in between.
    virtual void onPointerClick(PointerEventData& /*event*/) {}
    /// The pointer that went down on this element moved past the drag threshold.
    virtual void onBeginDrag(PointerEventData& /*event*/) {}
    /// The dragging pointer moved; it stays with this element even off it.
    virtual void onDrag(PointerEventData& /*event*/) {}
    /// The dragging pointer was released.
    virtual void onEndDrag(PointerEventData& /*event*/) {}
};
