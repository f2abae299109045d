#pragma once

#include "engine/core/Math.h"

#include <vector>

union SDL_Event;

/// One touch or mouse-button change or movement, in screen pixels (origin top left, y down).
/// A mouse drag is a touch drag with id 0.
struct PointerEvent {
    enum class Kind { Down, Move, Up };
    Kind kind;
    Vec2 position;
    int id = 0;
};

/// Pointer and key input of the current frame. The application feeds it from SDL's events;
/// tests and the autopilot feed it directly.
class Input {
public:
    /// The last known pointer position in screen pixels.
    [[nodiscard]] static Vec2 pointerPosition();
    /// Whether any pointer is held down.
    [[nodiscard]] static bool isPointerDown();
    /// The pointer events of this frame, in order.
    [[nodiscard]] static const std::vector<PointerEvent>& pointerEvents();
    /// Whether the device's back key (Escape on desktop) went down this frame.
    [[nodiscard]] static bool backPressed();
    /// Whether the back key went down this frame, and no one has taken it yet; takes it, so one
    /// press does one thing (an ad closing, or else the screen's back action).
    [[nodiscard]] static bool takeBack();

    /// Adds a pointer event to this frame's input.
    static void feedPointer(PointerEvent event);
    /// Reports the back key for this frame.
    static void feedBack();
    /// Turns an SDL event into input; true if it was one. Called by the application.
    static bool handleSdlEvent(const SDL_Event& event);
    /// Forgets this frame's events; the engine calls it at the end of every frame.
    static void endFrame();
};
