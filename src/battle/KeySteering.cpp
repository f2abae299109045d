#include "battle/KeySteering.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Cursor.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "widgets/ScrollCircle.h"

namespace {
Vec2 spotPixels(Vec2 share)
{
    return {share.x * static_cast<float>(Screen::width()), share.y * static_cast<float>(Screen::height())};
}

bool arrowPressed()
{
    return Input::navPressed(NavKey::Up) || Input::navPressed(NavKey::Down) ||
           Input::navPressed(NavKey::Left) || Input::navPressed(NavKey::Right);
}
} // namespace

void KeySteering::update()
{
    Image* r = ring.get();
    Image* k = knob.get();
    ScrollCircle* c = circle.get();
    if (!r || !k || !c) {
        return;
    }
    // Whether the pad is covered matters only to keys, sticks and arrows; with none of them in use the
    // raycast through the HUD is skipped.
    const Vec2 v = Input::steerVector(seat); // nothing below changes the keys or the sticks
    const bool keysInUse =
        !(v == Vec2{}) || Input::steeringByKeys() || arrowPressed() || Input::navPressed(NavKey::Submit);
    const bool reachable = !keysInUse || padReachable();
    EventSystem* events = EventSystem::current(engine());
    if (reachable && events) {
        events->yieldArrows();
        // Enter or Space in the fight itself presses nothing (not the pause button, the only one
        // there), unless Tab put the focus on a button.
        if (!events->focused()) {
            (void)Input::takeNav(NavKey::Submit);
        }
    }
    if (pointerTakesOver && steering_ && Input::isPointerDown()) {
        // The small pad under the keys missed a press the resting pad would have caught: let go and
        // hand the event system that press again (presses on the HUD's buttons stay theirs).
        stop();
        for (const PointerEvent& e : Input::pointerEvents()) {
            if (events && e.kind == PointerEvent::Kind::Down && !events->isPointerOverUi(e.id)) {
                events->process({e});
            }
        }
    }
    // A pointer held, or dragging the pad, steers instead of the keys.
    if (!reachable || (pointerTakesOver && (Input::isPointerDown() || c->dragging())) || v == Vec2{}) {
        stop();
        Cursor::setVisible(!reachable || !Input::steeringByKeys());
        return;
    }
    Cursor::setVisible(false);
    if (!steering_) {
        steering_ = true;
        dragBegin.raise();
        // The pad is drawn where the keys' steering shows best, not under the (idle) mouse; the
        // scroll view would pull the knob home, so it rests until the keys let go.
        r->rectTransform().setScreenPosition(spotPixels(screenSpot));
        c->setEnabled(false);
    }
    k->rectTransform().anchoredPosition = v * c->radius();
    drag.raise(&k->gameObject());
}

void KeySteering::onDisable()
{
    stop();
    Cursor::setVisible(true);
}

bool KeySteering::padReachable() const
{
    if (uncovered) {
        return uncovered();
    }
    const Image* r = ring.get();
    const Graphic* hit = EventSystem::raycast(spotPixels(screenSpot));
    return r && hit && (hit == r || hit->gameObject().parent() == &r->gameObject());
}

void KeySteering::stop()
{
    if (!steering_) {
        return;
    }
    steering_ = false;
    if (Image* k = knob.get()) {
        k->rectTransform().anchoredPosition = {};
    }
    if (ScrollCircle* c = circle.get()) {
        c->setEnabled(true);
    }
    dragEnd.raise();
}
