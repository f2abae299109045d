#include "engine/platform/InputRecorder.h"

#include "engine/core/Log.h"
#include "engine/platform/Input.h"
#include "engine/render/Screen.h"

#include <cstdio>
#include <fstream>

namespace {
std::string number(double value)
{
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
}

void InputRecorder::appPaused(long frame, bool paused)
{
    body_ << "@" << frame << (paused ? " pause\n" : " resume\n");
}

bool InputRecorder::finish(long frames)
{
    std::ofstream out(file_, std::ios::binary | std::ios::trunc);
    out << "stickfight-input 1\n";
    for (const auto& [name, value] : options_) {
        out << "option " << name << " " << value << "\n";
    }
    out << body_.str() << "@" << frames << " end\n";
    out.close();
    if (!out) {
        Log::error("cannot write the input recording " + file_.string());
        return false;
    }
    Log::info("input recorded to " + file_.string());
    return true;
}
