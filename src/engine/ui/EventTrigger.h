#pragma once

#include "engine/core/Component.h"
#include "engine/ui/PointerHandler.h"

#include <functional>

/// Passes the pointer events of its object to functions a scene binds (the battle's drag pad
/// binds its begin-drag, drag and end-drag). Takes only the types that have a function, so an
/// empty slot lets the event go on to an ancestor.
class EventTrigger final : public Component, public PointerHandler {
public:
    /// A bound function; it gets the event's data.
    using Callback = std::function<void(PointerEventData&)>;

    Callback pointerDown;  ///< on Down
    Callback pointerUp;    ///< on Up
    Callback pointerClick; ///< on Click
    Callback beginDrag;    ///< on BeginDrag
    Callback drag;         ///< on Drag
    Callback endDrag;      ///< on EndDrag

    /// The types with a function bound.
    [[nodiscard]] bool handlesPointer(PointerEventType type) const override;
    /// Calls `pointerDown`.
    void onPointerDown(PointerEventData& event) override { call(pointerDown, event); }
    /// Calls `pointerUp`.
    void onPointerUp(PointerEventData& event) override { call(pointerUp, event); }
    /// Calls `pointerClick`.
    void onPointerClick(PointerEventData& event) override { call(pointerClick, event); }
    /// Calls `beginDrag`.
    void onBeginDrag(PointerEventData& event) override { call(beginDrag, event); }
    /// Calls `drag`.
    void onDrag(PointerEventData& event) override { call(drag, event); }
    /// Calls `endDrag`.
    void onEndDrag(PointerEventData& event) override { call(endDrag, event); }

private:
    static void call(const Callback& fn, PointerEventData& event)
    {
        if (fn) {
            fn(event);
        }
    }
};
