/*
 * Turns SDL events into pointer, steering, menu, back-key and text input that the game polls.
 * handleSdlEvent translates an event and passes most results to the feed functions, which write
 * one State held by the current Context; the query functions read it, and the two take functions
 * also clear the flag they read. Events must be fed before the frame's readers run, and endFrame
 * called after them, since it wipes the per-frame part. Held keys, held pointers and sticks last
 * until a later event or reset changes them.
 */
#include "engine/platform/Input.h"

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/render/Screen.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

namespace {
/// One gamepad slot: the SDL controller in it (none in tests) and its left stick.
struct Pad {
    SDL_JoystickID id = -1; ///< -1: free
    SDL_GameController* controller = nullptr;
    Vec2 stick; ///< raw, each axis -1..1, y up
};

// Lifetimes are mixed here: events, back, nav and typed are emptied by endFrame, while the other
// fields carry over. The sizes of keys and nav match the enumerator counts of SteerKey and NavKey,
// which index them unchecked, so a new enumerator needs a larger array.
struct State {
    Vec2 position;
    std::vector<int> down; ///< ids of pointers held down
    std::vector<PointerEvent> events;
    bool back = false;
    std::array<bool, 8> keys{}; ///< by SteerKey
    std::array<Pad, Input::PAD_SLOTS> pads{};
    bool padsOpen = false;      ///< whether openPads started SDL's game controllers
    std::array<bool, 8> nav{};  ///< by NavKey, this frame
    bool steeredByKeys = false; ///< since the mouse last moved
    std::string typed;          ///< this frame's typed and pasted text
};

State& state()
{
    return Context::current().get<State>();
}
bool held(SteerKey key)
{
    return state().keys[static_cast<size_t>(key)];
}

/// The key direction of a WASD-like group, each axis -1, 0 or 1, y up.
Vec2 keyAxes(SteerKey up, SteerKey left, SteerKey down, SteerKey right)
{
    // Opposite keys cancel: left and right together give x = 1 - 1 = 0. Two neighbours give a
    // diagonal longer than 1, which steerVector normalises.
    return {static_cast<float>(held(right)) - static_cast<float>(held(left)),
            static_cast<float>(held(up)) - static_cast<float>(held(down))};
}

/// A stick past its dead zone, rescaled so the edge of the dead zone is 0 and full tilt is 1.
Vec2 stickPastDeadZone(Vec2 raw)
{
    const float length = raw.length();
    if (length <= Input::STICK_DEAD_ZONE) {
        return {};
    }
    // With the dead zone at 0.25, a deflection of 0.625 gives (0.625 - 0.25) / 0.75 = 0.5. The cap
    // matters in the corners, where both axes at 1 make a length of about 1.41.
    const float scaled = std::min(1.0f, (length - Input::STICK_DEAD_ZONE) / (1 - Input::STICK_DEAD_ZONE));
    return raw / length * scaled;
}

/// At most length 1: keys held together and sticks add up, but never steer harder than a full drag.
Vec2 clampToUnit(Vec2 v)
{
    const float length = v.length();
    return length > 1 ? v / length : v;
}

// Goes by scancode, the key's physical place, so the WASD block keeps its shape on other keyboard
// layouts.
std::optional<SteerKey> steerKeyOf(SDL_Scancode code)
{
    switch (code) {
    case SDL_SCANCODE_W:
        return SteerKey::W;
    case SDL_SCANCODE_A:
        return SteerKey::A;
    case SDL_SCANCODE_S:
        return SteerKey::S;
    case SDL_SCANCODE_D:
        return SteerKey::D;
    case SDL_SCANCODE_UP:
        return SteerKey::Up;
    case SDL_SCANCODE_LEFT:
        return SteerKey::Left;
    case SDL_SCANCODE_DOWN:
        return SteerKey::Down;
    case SDL_SCANCODE_RIGHT:
        return SteerKey::Right;
    default:
        return std::nullopt;
    }
}

// The arrows are steering keys too, so one press feeds both a held key and a focus move.
std::optional<NavKey> navKeyOf(const SDL_Keysym& key)
{
    switch (key.scancode) {
    case SDL_SCANCODE_TAB:
        return (key.mod & KMOD_SHIFT) != 0 ? NavKey::Previous : NavKey::Next;
    case SDL_SCANCODE_UP:
        return NavKey::Up;
    case SDL_SCANCODE_DOWN:
        return NavKey::Down;
    case SDL_SCANCODE_LEFT:
        return NavKey::Left;
    case SDL_SCANCODE_RIGHT:
        return NavKey::Right;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
    case SDL_SCANCODE_SPACE:
        // Alt+Enter belongs to the window (fullscreen).
        return (key.mod & KMOD_ALT) != 0 ? std::nullopt : std::optional(NavKey::Submit);
    default:
        return std::nullopt;
    }
}

std::optional<NavKey> navKeyOf(SDL_GameControllerButton button)
{
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return NavKey::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return NavKey::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return NavKey::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return NavKey::Right;
    case SDL_CONTROLLER_BUTTON_A:
        return NavKey::Submit;
    case SDL_CONTROLLER_BUTTON_START:
        return NavKey::Pause;
    default:
        return std::nullopt;
    }
}

// Free slots hold id -1, so pass only a real instance id. The pointer leads into the State's own
// array, which lets the caller work out the slot number from it.
Pad* padWithId(SDL_JoystickID id)
{
    for (Pad& pad : state().pads) {
        if (pad.id == id) {
            return &pad;
        }
    }
    return nullptr;
}

/// Full stick tilt in SDL's axis units.
constexpr float AXIS_MAX = 32767.0f;
} // namespace

// Keys are normalised before the sticks are added, so W and D give about (0.71, 0.71) rather than
// (1, 1). W with a stick fully up sums to (0, 2) and is clamped to (0, 1).
Vec2 Input::steerVector(SteerSeat seat)
{
    const State& s = state();
    const Vec2 wasd = keyAxes(SteerKey::W, SteerKey::A, SteerKey::S, SteerKey::D);
    const Vec2 arrows = keyAxes(SteerKey::Up, SteerKey::Left, SteerKey::Down, SteerKey::Right);
    switch (seat) {
    case SteerSeat::Left:
        return clampToUnit(wasd.normalized() + stickPastDeadZone(s.pads[0].stick));
    case SteerSeat::Right:
        return clampToUnit(arrows.normalized() + stickPastDeadZone(s.pads[1].stick));
    case SteerSeat::Solo:
        break;
    }
    Vec2 v = (wasd + arrows).normalized();
    for (const Pad& pad : s.pads) {
        v += stickPastDeadZone(pad.stick);
    }
    return clampToUnit(v);
}

bool Input::navPressed(NavKey key)
{
    return state().nav[static_cast<size_t>(key)];
}

// Reads and clears in one step, so the first caller in a frame gets the press and later ones see
// false.
bool Input::takeNav(NavKey key)
{
    return std::exchange(state().nav[static_cast<size_t>(key)], false);
}

bool Input::steerKeyHeld(SteerKey key)
{
    return held(key);
}

Vec2 Input::stick(int slot)
{
    return slot >= 0 && slot < PAD_SLOTS ? state().pads[static_cast<size_t>(slot)].stick : Vec2{};
}

bool Input::steeringByKeys()
{
    return state().steeredByKeys;
}

void Input::feedNav(NavKey key)
{
    state().nav[static_cast<size_t>(key)] = true;
}

void Input::feedSteerKey(SteerKey key, bool down)
{
    state().keys[static_cast<size_t>(key)] = down;
    state().steeredByKeys = state().steeredByKeys || down;
}

void Input::feedStick(int slot, Vec2 stick)
{
    if (slot < 0 || slot >= PAD_SLOTS) {
        return;
    }
    const Vec2 raw{std::clamp(stick.x, -1.0f, 1.0f), std::clamp(stick.y, -1.0f, 1.0f)};
    state().pads[static_cast<size_t>(slot)].stick = raw;
    // Tested past the dead zone, so a resting stick's small drift does not count as steering. The
    // stored value stays raw.
    state().steeredByKeys = state().steeredByKeys || !(stickPastDeadZone(raw) == Vec2{});
}

// A key still physically down stays released afterwards, because handleSdlEvent ignores its
// auto-repeats; it must go up and be pressed again to steer.
void Input::releaseSteering()
{
    State& s = state();
    s.keys.fill(false);
    for (Pad& pad : s.pads) {
        pad.stick = {};
    }
}

void Input::openPads()
{
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::info(std::string("no gamepads: ") + SDL_GetError());
        return;
    }
    state().padsOpen = true;
}

// Controllers are closed before the subsystem that owns them quits. Slots and flag are reset on
// the way, so a second call finds nothing left to close.
void Input::closePads()
{
    State& s = state();
    for (Pad& pad : s.pads) {
        if (pad.controller) {
            SDL_GameControllerClose(pad.controller);
        }
        pad = Pad{};
    }
    if (std::exchange(s.padsOpen, false)) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

Vec2 Input::pointerPosition()
{
    return state().position;
}

bool Input::isPointerDown()
{
    return !state().down.empty();
}

const std::vector<PointerEvent>& Input::pointerEvents()
{
    return state().events;
}

bool Input::backPressed()
{
    return state().back;
}

bool Input::takeBack()
{
    return std::exchange(state().back, false);
}

void Input::feedPointer(PointerEvent event)
{
    State& s = state();
    s.position = event.position;
    if (event.kind == PointerEvent::Kind::Down) {
        // A repeated Down for one id is listed once, so a single Up is enough to release it.
        if (std::find(s.down.begin(), s.down.end(), event.id) == s.down.end()) {
            s.down.push_back(event.id);
        }
    } else if (event.kind == PointerEvent::Kind::Up) {
        std::erase(s.down, event.id);
    }
    s.events.push_back(event);
}

void Input::feedBack()
{
    state().back = true;
}

bool Input::handleSdlEvent(const SDL_Event& event)
{
    using Kind = PointerEvent::Kind;
    // Touches arrive as finger events; the mouse events SDL makes up from them are dropped.
    const auto fingerAt = [](const SDL_TouchFingerEvent& f) {
        // SDL gives finger positions as fractions of the window: x = 0.5 on a screen 800 wide
        // becomes 400.
        return Vec2{f.x * static_cast<float>(Screen::width()), f.y * static_cast<float>(Screen::height())};
    };
    const int fingerBase = 1; // mouse is pointer 0
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
            return false;
        }
        feedPointer({event.type == SDL_MOUSEBUTTONDOWN ? Kind::Down : Kind::Up,
                     {static_cast<float>(event.button.x), static_cast<float>(event.button.y)},
                     0});
        return true;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) {
            return false;
        }
        state().steeredByKeys = false;
        if ((event.motion.state & SDL_BUTTON_LMASK) != 0) {
            feedPointer(
                {Kind::Move, {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)}, 0});
        } else {
            // Hovering only updates the position, so the mouse adds Move events only while its
            // left button is held.
            state().position = {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)};
        }
        return true;
    case SDL_FINGERDOWN:
        feedPointer(
            {Kind::Down, fingerAt(event.tfinger), fingerBase + static_cast<int>(event.tfinger.fingerId)});
        return true;
    case SDL_FINGERMOTION:
        feedPointer(
            {Kind::Move, fingerAt(event.tfinger), fingerBase + static_cast<int>(event.tfinger.fingerId)});
        return true;
    case SDL_FINGERUP:
        feedPointer(
            {Kind::Up, fingerAt(event.tfinger), fingerBase + static_cast<int>(event.tfinger.fingerId)});
        return true;
    case SDL_TEXTINPUT:
        feedText(event.text.text);
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool down = event.type == SDL_KEYDOWN;
        // Text input events do not carry backspace, so it is added by hand; auto-repeats count, so
        // holding the key keeps sending it.
        if (down && event.key.keysym.sym == SDLK_BACKSPACE) {
            feedText("\b");
        }
        // Ctrl+V (Cmd+V on a Mac) pastes.
        if (down && event.key.keysym.sym == SDLK_v && (event.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) &&
            SDL_HasClipboardText()) {
            // The returned string belongs to the caller and must go back through SDL_free;
            // feedText copies it first.
            if (char* clip = SDL_GetClipboardText()) {
                feedText(clip);
                SDL_free(clip);
            }
        }
        const auto steer = steerKeyOf(event.key.keysym.scancode);
        if (steer && !event.key.repeat) {
            feedSteerKey(*steer, down);
        }
        // Focus moves repeat while the key is held; presses and the back key do not.
        const auto nav = down ? navKeyOf(event.key.keysym) : std::nullopt;
        // Relies on NavKey's order: the focus moves are declared before Submit, so anything from
        // Submit on fires once per press.
        if (nav && (!event.key.repeat || *nav < NavKey::Submit)) {
            feedNav(*nav);
        }
        if (down && !event.key.repeat &&
            (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.scancode == SDL_SCANCODE_AC_BACK)) {
            feedBack();
            return true;
        }
        return steer || nav;
    }
    case SDL_CONTROLLERDEVICEADDED: {
        const auto free =
            std::find_if(state().pads.begin(), state().pads.end(), [](const Pad& pad) { return pad.id < 0; });
        // For this event `which` is a device index, unlike the instance id that the other
        // controller events here carry. With every slot taken, nothing is opened.
        SDL_GameController* controller =
            free == state().pads.end() ? nullptr : SDL_GameControllerOpen(event.cdevice.which);
        if (!controller) {
            return true;
        }
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
        // Opening an open controller again adds a reference in SDL, so this close drops only the
        // extra one.
        if (padWithId(id)) { // already open: SDL reports pads present at start-up once more
            SDL_GameControllerClose(controller);
            return true;
        }
        *free = Pad{id, controller, {}};
        return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
        // Only this slot is emptied; the others keep their numbers, and the lost pad's last tilt
        // stops steering.
        if (Pad* pad = padWithId(event.cdevice.which)) {
            SDL_GameControllerClose(pad->controller);
            *pad = Pad{};
        }
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
        if (!padWithId(event.cbutton.which)) {
            return false;
        }
        if (event.cbutton.button == SDL_CONTROLLER_BUTTON_B) {
            feedBack();
        } else if (const auto nav = navKeyOf(static_cast<SDL_GameControllerButton>(event.cbutton.button))) {
            feedNav(*nav);
        }
        return true;
    case SDL_CONTROLLERAXISMOTION:
        if (Pad* pad = padWithId(event.caxis.which)) {
            // SDL's range is -32768 to 32767, so full negative tilt comes out just past -1;
            // feedStick clamps it.
            const float value = static_cast<float>(event.caxis.value) / AXIS_MAX;
            const auto slot = static_cast<int>(pad - state().pads.data());
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                // An event carries one axis, so the other is taken from the stored stick, whose y
                // is already flipped.
                feedStick(slot, {value, pad->stick.y});
            } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                feedStick(slot, {pad->stick.x, -value}); // SDL's y points down
            }
        }
        return true;
    default:
        return false;
    }
}

const std::string& Input::typedText()
{
    return state().typed;
}

void Input::feedText(std::string_view text)
{
    state().typed += text;
}

// Runs after the frame's readers: references from pointerEvents and typedText stay valid but read
// empty from here on.
void Input::endFrame()
{
    state().typed.clear();
    state().events.clear();
    state().back = false;
    state().nav.fill(false);
}
