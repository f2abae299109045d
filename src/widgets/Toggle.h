#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Signal.h"
#include "engine/ui/PointerHandler.h"

#include <memory>
#include <optional>

class Image;
class Fields;
class Sprite;

/// A two-picture on/off switch: every tap flips it and tells the listeners the new value.
/// Setting the value from code (`setIsOn`) shows it but tells nobody. Off, the picture also takes
/// `offColor`, so a switch reads as off by its colour too; on, it keeps the colour it was given.
class Toggle final : public Component, public PointerHandler {
public:
    std::shared_ptr<const Sprite> on;  ///< shown while the value is on
    std::shared_ptr<const Sprite> off; ///< shown while the value is off
    bool _isOn = true;                 ///< the current value
    Ref<Image> image;                  ///< where the picture shows; the Image on this object
    /// The picture's colour while off: a muted grey, far from any "on" colour.
    Color offColor{0.42f, 0.46f, 0.54f, 1};
    /// Raised with the new value after each tap; a listener is removed by ending its connection.
    Signal<bool> onValueChanged;

    [[nodiscard]] bool isOn() const { return _isOn; }
    /// Stores and shows the value; listeners are not called.
    void setIsOn(bool value);

    /// Takes taps.
    [[nodiscard]] bool handlesPointer(PointerEventType type) const override;
    /// A tap: flips the value, shows it, then raises `onValueChanged` with it.
    void onPointerClick(PointerEventData& event) override;

protected:
    void awake() override;
    void readFields(const Fields& fields) override;

private:
    void show();

    std::optional<Color> onColor_; ///< the picture's own colour, read when first shown
};
