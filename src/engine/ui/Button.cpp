/*
 * Keeps a button's held, focused and interactable flags and turns them into one tint on its target
 * graphic. Setters and pointer handlers change a flag, then call `applyTint`; a click goes through
 * `press`, which checks the state again before raising `onClick`.
 */
#include "engine/ui/Button.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

void Button::setInteractable(bool interactable)
{
    interactable_ = interactable;
    if (!interactable_) {
        // Otherwise a button turned off while held would look held when turned on again.
        pressed_ = false;
    }
    applyTint();
}

Graphic* Button::targetGraphic() const
{
    return target_ ? target_.get() : gameObject().getComponent<Graphic>();
}

void Button::setTargetGraphic(Graphic* graphic)
{
    // Whitened before `target_` changes, as `applyTint` then reaches only the new graphic.
    if (Graphic* old = targetGraphic(); old && old != graphic) {
        old->setTint({1, 1, 1, 1});
    }
    target_ = graphic;
    applyTint();
}

void Button::setFocused(bool focused)
{
    if (focused == focused_) {
        return;
    }
    focused_ = focused;
    applyTint();
}

void Button::press()
{
    if (interactable_ && isActiveAndEnabled()) {
        onClick.raise();
    }
}

bool Button::handlesPointer(PointerEventType type) const
{
    return type == PointerEventType::Down || type == PointerEventType::Up || type == PointerEventType::Click;
}

void Button::onPointerDown(PointerEventData& /*event*/)
{
    if (interactable_) {
        pressed_ = true;
        applyTint();
    }
}

void Button::onPointerUp(PointerEventData& /*event*/)
{
    pressed_ = false;
    applyTint();
}

void Button::onPointerClick(PointerEventData& /*event*/)
{
    press();
}

void Button::onEnable()
{
    applyTint();
}

void Button::onDisable()
{
    // Dropping focus may retint the graphic, so the reset to white comes last.
    setFocused(false);
    pressed_ = false;
    if (Graphic* g = targetGraphic()) {
        g->setTint({1, 1, 1, 1});
    }
}

void Button::applyTint()
{
    if (Graphic* g = targetGraphic()) {
        // Disabled wins over held, held over focused: a focused button being held shows
        // `pressedColor`.
        g->setTint(!interactable_ ? disabledColor
                                  : (pressed_ ? pressedColor : (focused_ ? focusedColor : normalColor)));
    }
}

void Button::readFields(const Fields& fields)
{
    // Fields are set without retinting; the next `applyTint`, as in `onEnable`, shows them.
    fields.read("interactable", interactable_);
    fields.read("normalColor", normalColor);
    fields.read("pressedColor", pressedColor);
    fields.read("disabledColor", disabledColor);
    fields.read("focusedColor", focusedColor);
    fields.read("isDefault", isDefault);
    fields.read("targetGraphic", target_);
}
