/*
 * Turns raw pointer events into dragBegin, drag and dragEnd calls on the player's fighter,
 * following one pointer at a time.
 */
#include "battle/DragSteering.h"

#include "engine/platform/Input.h"
#include "fight/ManPlayer.h"

void DragSteering::update()
{
    ManPlayer* man = player.get();
    for (const PointerEvent& e : Input::pointerEvents()) {
        if (!man) {
            break;
        }
        // The first finger down owns the drag until it lifts; further fingers are ignored, as
        // their id differs from pointer_.
        if (e.kind == PointerEvent::Kind::Down && !dragging_) {
            dragging_ = true;
            pointer_ = e.id;
            pressPosition_ = e.position;
            man->dragBegin();
        } else if (dragging_ && e.id == pointer_ && e.kind == PointerEvent::Kind::Move) {
            const Vec2 d = e.position - pressPosition_;
            man->drag({d.x, -d.y, 0}); // screen y grows downwards
        } else if (dragging_ && e.id == pointer_ && e.kind == PointerEvent::Kind::Up) {
            dragging_ = false;
            man->dragEnd();
        }
    }
}
