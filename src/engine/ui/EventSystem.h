#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/ui/PointerHandler.h"

#include <map>
#include <vector>

class Graphic;

/// Routes each frame's pointer input to the UI: one per scene, on any object.
///
/// A pointer going down hits the topmost graphic under it that takes pointers (a raycast
/// target, inside its rectangle and valid by its own hit test; topmost = drawn last, canvases
/// by sorting order). Its press goes to the nearest handler of presses from the hit object up,
/// and its drag, once the pointer moves `dragThreshold` pixels from where it went down, to the
/// nearest handler of drags found then; that element keeps the drag until the pointer goes
/// up, wherever the pointer goes. A drag rules out the click. Events run during this
/// component's update, in the order they happened; they run at time scale 0 too.
///
/// Keys and pads reach the same elements (`Input`'s NavKey): the focusable elements are those a
/// tap at their centre would press, so an open panel's buttons and not the ones it covers. Tab
/// and Shift+Tab walk them in reading order, the arrows go to the nearest one that way, Submit
/// presses the focused one as a tap does, or the default button (`Button::isDefault`) when none
/// is focused. The focused element grows by `FOCUS_SCALE` (a button also takes its focus tint) and a
/// gold arrow points at it from the left, so the focus shows on elements of any colour and size. A
/// pointer going down clears the focus.
/// Keys are handled in `lateUpdate`, after every update had the chance to `yieldArrows`.
class EventSystem final : public Component {
public:
    /// How much the focused element grows.
    static constexpr float FOCUS_SCALE = 1.12f;
    /// The arrow beside the focused element: its picture, size and gap (canvas units of the element).
    static constexpr const char* FOCUS_MARKER_PICTURE = "Pictures/arrow_right";
    static constexpr float FOCUS_MARKER_SIZE = 44;
    static constexpr float FOCUS_MARKER_GAP = 8;
    /// Distance in screen pixels a pointer must move before a drag begins.
    float dragThreshold = 10;

    /// Stops being the current event system.
    ~EventSystem() override;

    /// The event system of the running scene (of the current engine, or of `engine`); null when
    /// there is none.
    [[nodiscard]] static EventSystem* current();
    [[nodiscard]] static EventSystem* current(const Engine& engine);

    /// Every graphic that takes a pointer at a screen pixel, topmost first.
    [[nodiscard]] static std::vector<Graphic*> raycastAll(Vec2 screenPoint);
    /// The topmost graphic that takes a pointer at a screen pixel; null when none does.
    [[nodiscard]] static Graphic* raycast(Vec2 screenPoint);
    /// Whether pointer `id` went down on a UI element and is still held.
    [[nodiscard]] bool isPointerOverUi(int id) const;

    /// The element focused by keys; null when none.
    [[nodiscard]] GameObject* focused() const { return focused_.get(); }
    /// Focuses `target` (an element that takes clicks), or nothing (null).
    void setFocus(GameObject* target);
    /// The arrows steer rather than move focus this frame: asked each frame by the battle's key
    /// steering while no panel covers it.
    void yieldArrows() { arrowsYielded_ = true; }
    /// The elements that take clicks and that a tap at their centre would reach now, in reading
    /// order (top to bottom, rows left to right).
    [[nodiscard]] static std::vector<GameObject*> focusable();
    /// Moves focus or presses as this frame's NavKeys ask (the late update does this).
    void navigate();

    /// Routes `events` now (the update does this with `Input::pointerEvents()`).
    void process(const std::vector<PointerEvent>& events);

protected:
    void onEnable() override;
    void onDisable() override;
    void update() override;
    void lateUpdate() override;

private:
    /// Puts the focus arrow beside `target`, or hides it (null).
    void placeMarker(GameObject* target);

    struct Pointer {
        PointerEventData data;
        bool eligibleForClick = false;
        bool overUi = false;
    };

    void down(const PointerEvent& e);
    void move(const PointerEvent& e);
    void up(const PointerEvent& e);

    /// Presses `target` as a tap at its centre would: down, up, click.
    static void tap(GameObject& target);
    /// Moves focus one step in reading order (`step` 1 or -1) or towards `direction` (screen pixels).
    void moveFocus(int step, Vec2 direction);

    std::map<int, Pointer> pointers_;
    Ref<GameObject> focused_;
    Vec3 focusedRestScale_{1, 1, 1}; ///< the focused element's scale before it grew
    Ref<GameObject> marker_;         ///< the arrow beside the focused element; made on first focus
    bool arrowsYielded_ = false;
};
