/*
 * Both setIsOn and a tap store the value and then call show(), which picks sprite and tint from
 * `_isOn`; only the tap goes on to raise the signal.
 */
#include "widgets/Toggle.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "widgets/SpriteField.h"

void Toggle::readFields(const Fields& fields)
{
    readSpriteField(fields, "on", on);
    readSpriteField(fields, "off", off);
    fields.read("isOn", _isOn);
    fields.read("offColor", offColor);
}

void Toggle::awake()
{
    image = gameObject().getComponent<Image>();
    show();
}

void Toggle::setIsOn(bool value)
{
    _isOn = value;
    show();
}

bool Toggle::handlesPointer(PointerEventType type) const
{
    return type == PointerEventType::Click;
}

void Toggle::onPointerClick(PointerEventData& /*event*/)
{
    _isOn = !_isOn;
    show();
    onValueChanged.raise(_isOn);
}

void Toggle::show()
{
    Image* target = image.get();
    // Until awake has looked up the Image, setIsOn only stores the value; awake then shows it.
    if (!target) {
        return;
    }
    // Read once, before the first tint: read again while off, it would take `offColor` for the
    // picture's own.
    if (!onColor_) {
        onColor_ = target->color();
    }
    target->setSprite(_isOn ? on : off);
    target->setColor(_isOn ? *onColor_ : offColor);
}
