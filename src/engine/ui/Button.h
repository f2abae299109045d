#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Signal.h"
#include "engine/ui/PointerHandler.h"

class Graphic;

/// A tappable UI element: a tap (down and up on it without a drag) calls `onClick`. While held it
/// tints its graphic with `pressedColor`; when not interactable, with `disabledColor`; while keys
/// focus it (see `EventSystem`, which also makes it grow), with `focusedColor`.
class Button final : public Component, public PointerHandler {
public:
    /// What a tap does; bound by the scene. Raised during the event system's update.
    Signal<> onClick;
    /// Tint at rest.
    Color normalColor{1, 1, 1, 1};
    /// Tint while held.
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    /// Tint when not interactable.
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    /// Tint while focused by keys: the warm gold of the HUD's highlights.
    Color focusedColor{1, 0.9f, 0.6f, 1};
    /// Whether Enter, Space or a pad's A press this button when nothing is focused.
    bool isDefault = false;

    /// Whether taps do anything.
    [[nodiscard]] bool interactable() const { return interactable_; }
    /// Turns taps on or off and shows it by the tint.
    void setInteractable(bool interactable);
    /// Whether keys focus the button now.
    [[nodiscard]] bool focused() const { return focused_; }
    /// Shows or drops the focus tint; the event system calls it.
    void setFocused(bool focused);
    /// Whether a pointer holds the button now.
    [[nodiscard]] bool pressed() const { return pressed_; }
    /// The graphic tinted; the graphic on the same object unless set.
    [[nodiscard]] Graphic* targetGraphic() const;
    /// Tints `graphic` from now on (null: the graphic on this object).
    void setTargetGraphic(Graphic* graphic);
    /// Raises `onClick` as a tap would, when interactable.
    void press();

    /// Takes downs, ups and clicks.
    [[nodiscard]] bool handlesPointer(PointerEventType type) const override;
    /// Shows the press.
    void onPointerDown(PointerEventData& event) override;
    /// Shows the release.
    void onPointerUp(PointerEventData& event) override;
    /// Raises `onClick` when interactable.
    void onPointerClick(PointerEventData& event) override;

protected:
    void onEnable() override;
    void onDisable() override;
    void readFields(const Fields& fields) override;

private:
    void applyTint();

    Ref<Graphic> target_;
    bool interactable_ = true;
    bool pressed_ = false;
    bool focused_ = false;
};
