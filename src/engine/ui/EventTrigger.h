#pragma once

#include "engine/core/Component.h"
#include "engine/core/Signal.h"
#include "engine/ui/PointerHandler.h"

/// Passes the pointer events of its object to handlers a scene connects (the battle's drag pad
/// connects its begin-drag, drag and end-drag). Takes only the types that have a handler, so an
/// empty signal lets the event go on to an ancestor.
class EventTrigger final : public Component, public PointerHandler {
public:
    /// A signal of one pointer event type; its handlers get the event's data.
    using Callback = Signal<PointerEventData&>;

    Callback pointerDown;  ///< on Down
    Callback pointerUp;    ///< on Up
    Callback pointerClick; ///< on Click
    Callback beginDrag;    ///< on BeginDrag
    Callback drag;         ///< on Drag
    Callback endDrag;      ///< on EndDrag

    /// The types with a handler connected.
    [[nodiscard]] bool handlesPointer(PointerEventType type) const override;
    /// Raises `pointerDown`.
    void onPointerDown(PointerEventData& event) override { pointerDown.raise(event); }
    /// Raises `pointerUp`.
    void onPointerUp(PointerEventData& event) override { pointerUp.raise(event); }
    /// Raises `pointerClick`.
    void onPointerClick(PointerEventData& event) override { pointerClick.raise(event); }
    /// Raises `beginDrag`.
    void onBeginDrag(PointerEventData& event) override { beginDrag.raise(event); }
    /// Raises `drag`.
    void onDrag(PointerEventData& event) override { drag.raise(event); }
    /// Raises `endDrag`.
    void onEndDrag(PointerEventData& event) override { endDrag.raise(event); }
};
