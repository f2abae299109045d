#pragma once

#include "engine/core/Component.h"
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
class EventSystem final : public Component {
public:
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

    /// Routes `events` now (the update does this with `Input::pointerEvents()`).
    void process(const std::vector<PointerEvent>& events);

protected:
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    struct Pointer {
        PointerEventData data;
        bool eligibleForClick = false;
        bool overUi = false;
    };

    void down(const PointerEvent& e);
    void move(const PointerEvent& e);
    void up(const PointerEvent& e);

    std::map<int, Pointer> pointers_;
};
