#include "widgets/Toggle.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"

#include <algorithm>

void Toggle::readFields(const Fields& fields)
{
    std::string path;
    fields.read("on", path);
    if (!path.empty()) {
        on = Sprite::load(path);
    }
    path.clear();
    fields.read("off", path);
    if (!path.empty()) {
        off = Sprite::load(path);
    }
    fields.read("isOn", _isOn);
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

Toggle::ListenerId Toggle::addValueChanged(Listener listener)
{
    const ListenerId id = nextId_++;
    onValueChanged.emplace_back(id, std::move(listener));
    return id;
}

void Toggle::removeValueChanged(ListenerId id)
{
    std::erase_if(onValueChanged, [id](const auto& entry) { return entry.first == id; });
}

bool Toggle::handlesPointer(PointerEventType type) const
{
    return type == PointerEventType::Click;
}

void Toggle::onPointerClick(PointerEventData& /*event*/)
{
    _isOn = !_isOn;
    show();
    // A listener may remove itself (or others): call a copy.
    const auto listeners = onValueChanged;
    for (const auto& [id, listener] : listeners) {
        if (listener) {
            listener(_isOn);
        }
    }
}

void Toggle::show()
{
    if (Image* target = image.get()) {
        target->setSprite(_isOn ? on : off);
    }
}
