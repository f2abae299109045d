#include "engine/platform/Input.h"

#include "engine/render/Screen.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

namespace {
struct State {
    Vec2 position;
    std::vector<int> down; ///< ids of pointers held down
    std::vector<PointerEvent> events;
    bool back = false;
};

State& state()
{
    static State s;
    return s;
}
} // namespace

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
        if ((event.motion.state & SDL_BUTTON_LMASK) != 0) {
            feedPointer(
                {Kind::Move, {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)}, 0});
        } else {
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
    case SDL_KEYDOWN:
        if (!event.key.repeat &&
            (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.scancode == SDL_SCANCODE_AC_BACK)) {
            feedBack();
            return true;
        }
        return false;
    default:
        return false;
    }
}

void Input::endFrame()
{
    state().events.clear();
    state().back = false;
}
