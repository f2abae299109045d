/*
 * Turns a live run into the text tape that `InputReplay` parses. Start options and frame events
 * gather in memory: `frame` adds that frame's pointer events, back and navigation presses as they
 * come, but time, screen size, keys and sticks just where they differ from the values last
 * written. `finish` then joins header, options, events and the end line, so nothing reaches the
 * file before it runs.
 */
#include "engine/platform/InputRecorder.h"

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Input.h"
#include "engine/render/Screen.h"

#include <cstdio>

namespace {
std::string number(double value)
{
    // Seventeen significant digits bring a double back unchanged when read. The longest result,
    // such as -1.7976931348623157e+308, has 24 characters and so fits with its terminator.
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

const char* kindName(PointerEvent::Kind kind)
{
    switch (kind) {
    case PointerEvent::Kind::Down:
        return "down";
    case PointerEvent::Kind::Move:
        return "move";
    case PointerEvent::Kind::Up:
        return "up";
    }
    return "move";
}
} // namespace

void InputRecorder::option(std::string name, std::string value)
{
    options_.emplace_back(std::move(name), std::move(value));
}

void InputRecorder::frame(long frame, double seconds)
{
    const std::string at = "@" + std::to_string(frame) + " ";
    if (seconds != seconds_) {
        body_ << at << "dt " << number(seconds) << "\n";
        seconds_ = seconds;
    }
    // The size goes before the positions of the same frame, because the replay scales a position
    // by the last `screen` entry it has passed.
    if (Screen::width() != width_ || Screen::height() != height_) {
        width_ = Screen::width();
        height_ = Screen::height();
        body_ << at << "screen " << width_ << " " << height_ << "\n";
    }
    for (const PointerEvent& e : Input::pointerEvents()) {
        body_ << at << kindName(e.kind) << " " << number(e.position.x) << " " << number(e.position.y) << " "
              << e.id << "\n";
    }
    if (Input::backPressed()) {
        body_ << at << "back\n";
    }
    for (std::size_t k = 0; k < keys_.size(); ++k) {
        if (const bool held = Input::steerKeyHeld(static_cast<SteerKey>(k)); held != keys_[k]) {
            keys_[k] = held;
            body_ << at << "key " << STEER_KEY_NAMES[k] << (held ? " down\n" : " up\n");
        }
    }
    for (int slot = 0; slot < Input::PAD_SLOTS; ++slot) {
        if (const Vec2 s = Input::stick(slot); !(s == sticks_[static_cast<std::size_t>(slot)])) {
            sticks_[static_cast<std::size_t>(slot)] = s;
            body_ << at << "stick " << slot << " " << number(s.x) << " " << number(s.y) << "\n";
        }
    }
    for (std::size_t n = 0; n < std::size(NAV_KEY_NAMES); ++n) {
        if (Input::navPressed(static_cast<NavKey>(n))) {
            body_ << at << "nav " << NAV_KEY_NAMES[n] << "\n";
        }
    }
}

void InputRecorder::appPaused(long frame, bool paused)
{
    body_ << "@" << frame << (paused ? " pause\n" : " resume\n");
}

bool InputRecorder::finish(long frames)
{
    std::ostringstream tape;
    tape << "stickfight-input 1\n";
    for (const auto& [name, value] : options_) {
        tape << "option " << name << " " << value << "\n";
    }
    // `finish(300)` writes "@300 end", and the replay's `over` first holds at frame 300, so frames
    // 0 to 299 are played.
    tape << body_.str() << "@" << frames << " end\n";
    if (!Files::writeText(file_, tape.str())) {
        return false; // said why
    }
    Log::info("input recorded to " + file_.string());
    return true;
}
