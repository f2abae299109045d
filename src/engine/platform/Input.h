#pragma once

#include "engine/core/Math.h"

#include <string>
#include <string_view>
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

/// Who a steering input belongs to: the one player of a battle, or a side of a versus match.
enum class SteerSeat { Solo, Left, Right };

/// The keys that steer: WASD and the arrows.
enum class SteerKey { W, A, S, D, Up, Left, Down, Right };
/// The steering keys' names on input tapes, in SteerKey order.
inline constexpr const char* STEER_KEY_NAMES[] = {"w", "a", "s", "d", "up", "left", "down", "right"};

/// Keys and pad buttons that work the menus: move focus, press the focused button, pause.
/// Tab / Shift+Tab give Next / Previous, the arrows and the d-pad Up..Right, Enter, Space and the
/// pad's A Submit, the pad's Start Pause (its B is the back key).
enum class NavKey { Next, Previous, Up, Down, Left, Right, Submit, Pause };
/// The NavKeys' names on input tapes, in NavKey order.
inline constexpr const char* NAV_KEY_NAMES[] = {"next", "previous", "up",     "down",
                                                "left", "right",    "submit", "pause"};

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

    /// Largest gamepad slots tracked; a pad plugged in takes the lowest free slot, so the second
    /// player's pad stays second when the first one is pulled.
    static constexpr int PAD_SLOTS = 4;
    /// Stick deflection (0..1) below which a stick counts as centred.
    static constexpr float STICK_DEAD_ZONE = 0.25f;

    /// This frame's steering from keys and gamepad sticks for `seat`: zero, or a vector of length
    /// at most 1 in the drag pad's axes (x right, y up; diagonals normalised, stick past its dead
    /// zone). Solo: WASD, the arrows and every pad's left stick; Left: WASD and the first pad;
    /// Right: the arrows and the second pad.
    [[nodiscard]] static Vec2 steerVector(SteerSeat seat);

    /// Whether `key` went down (or repeated, for the focus moves) this frame.
    [[nodiscard]] static bool navPressed(NavKey key);
    /// Whether `key` went down this frame and no one has taken it yet; takes it.
    [[nodiscard]] static bool takeNav(NavKey key);
    /// Whether steering key `key` is held.
    [[nodiscard]] static bool steerKeyHeld(SteerKey key);
    /// The raw left stick of the pad in `slot` (see `feedStick`); zero for a slot out of range.
    [[nodiscard]] static Vec2 stick(int slot);
    /// Whether keys or a pad steered since the pointer last moved: the battle hides the cursor then.
    [[nodiscard]] static bool steeringByKeys();

    /// What was typed or pasted this frame, UTF-8; a backspace as '\b'. For text fields (a room code).
    [[nodiscard]] static const std::string& typedText();
    /// Adds typed text to this frame's input.
    static void feedText(std::string_view text);

    /// Adds a pointer event to this frame's input.
    static void feedPointer(PointerEvent event);
    /// Reports the back key for this frame.
    static void feedBack();
    /// Reports `key` for this frame.
    static void feedNav(NavKey key);
    /// Notes a steering key going down or up; it steers while held.
    static void feedSteerKey(SteerKey key, bool down);
    /// Sets the left stick of the pad in `slot` (0 first), raw deflection in the drag pad's axes,
    /// each axis -1..1; the dead zone applies in `steerVector`. Out-of-range slots are ignored.
    static void feedStick(int slot, Vec2 stick);
    /// Lets go of every steering key and centres every stick (focus lost, or a test's fresh start).
    static void releaseSteering();
    /// Starts SDL's game controllers (pads then arrive as events, those already plugged in too);
    /// without them the game plays on with keys and pointer. Called by the application's window.
    static void openPads();
    /// Closes every open gamepad and SDL's game controllers, if `openPads` started them.
    static void closePads();
    /// Turns an SDL event into input; true if it was one. Called by the application.
    static bool handleSdlEvent(const SDL_Event& event);
    /// Forgets this frame's events; the engine calls it at the end of every frame.
    static void endFrame();
};
