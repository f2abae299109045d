#pragma once

#include "battle/KeySteering.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "widgets/ScrollCircle.h"

#include <string>
#include <vector>

/// The battle HUD's drag pad: a ring with a knob that a scroll joystick keeps inside it. At rest the
/// ring is invisible and scaled up to cover the screen, so a touch anywhere starts a drag; while
/// dragging it shows, half transparent, under the finger.
class DragPad {
public:
    /// Scale of the ring at rest: big enough that a touch anywhere lands on it.
    static constexpr float REST_SCALE = 100;
    /// Scale of the ring while dragging.
    static constexpr float DRAG_SCALE = 0.85f;
    /// Alpha of ring and knob while dragging (0 at rest).
    static constexpr float DRAG_ALPHA = 0.5f;

    /// Puts the pad at rest: ring scaled up, ring and knob transparent.
    static void atRest(Image* ring, Image* knob);
    /// Shows the pad under the current pointer.
    static void begin(Image* ring, Image* knob);
    /// The knob's offset from the ring's centre, in canvas units: the steering vector.
    [[nodiscard]] static Vec3 knobOffset(const GameObject& knob);
    /// Keeps `img`'s colour and replaces its alpha (0..1).
    static void setImageAlpha(Image* img, float alpha);

    /// Joins the pad's ring to a spawner's `dragBegin`, `drag` and `dragEnd` for as long as the ring
    /// lives (a spawner gone first is skipped). The ring carries an EventTrigger before its
    /// ScrollCircle and one after: the pad must be under the pointer before the scroll view notes
    /// where the drag began, and the knob must have moved before its offset steers. `hud` names the template
    /// in the error when the ring is not built that way. Keys and sticks of `seat` steer through the same
    /// hooks (a KeySteering on the ring).
    template <class Spawner>
    static void bind(Spawner& gen, const std::string& hud, SteerSeat seat = SteerSeat::Solo)
    {
        Image* ring = gen.contoller.get();
        const std::vector<EventTrigger*> triggers =
            ring ? ring->gameObject().template getComponents<EventTrigger>() : std::vector<EventTrigger*>{};
        auto* circle = ring ? ring->gameObject().template getComponent<ScrollCircle>() : nullptr;
        if (triggers.size() != 2 || !circle) {
            Log::error(hud + ": the drag pad's ring needs two EventTriggers around its ScrollCircle");
            return;
        }
        const Ref<Spawner> g(&gen);
        auto* keys = ring->gameObject().template addComponent<KeySteering>();
        keys->seat = seat;
        keys->screenSpot = seat == SteerSeat::Right ? KeySteering::RIGHT_SPOT : KeySteering::LEFT_SPOT;
        keys->ring = ring;
        keys->knob = gen.contollerDot;
        keys->circle = circle;
        keys->dragBegin.attach([g] {
            if (Spawner* m = g.get()) {
                m->dragBegin();
            }
        });
        keys->drag.attach([g](GameObject* dot) {
            if (Spawner* m = g.get()) {
                m->drag(dot);
            }
        });
        keys->dragEnd.attach([g] {
            if (Spawner* m = g.get()) {
                m->dragEnd();
            }
        });
        triggers[0]->beginDrag.attach([g](PointerEventData&) {
            if (Spawner* m = g.get()) {
                m->dragBegin();
            }
        });
        triggers[1]->drag.attach([g](PointerEventData&) {
            if (Spawner* m = g.get()) {
                Image* dot = m->contollerDot.get();
                m->drag(dot ? &dot->gameObject() : nullptr);
            }
        });
        triggers[1]->endDrag.attach([g](PointerEventData&) {
            if (Spawner* m = g.get()) {
                m->dragEnd();
            }
        });
    }
};
