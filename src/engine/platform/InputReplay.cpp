#include "engine/platform/InputReplay.h"

#include "engine/platform/Input.h"
#include "engine/render/Screen.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <span>
#include <sstream>

namespace {
/// Reads one number of a line; false when it is missing, not a number, or outside [low, high].
template <class T> bool readNumber(std::istringstream& in, T& out, double low, double high)
{
    double value = 0;
    if (!(in >> value) || !std::isfinite(value) || value < low || value > high) {
        return false;
    }
    out = static_cast<T>(value);
    return true;
}
} // namespace

std::optional<InputReplay> InputReplay::load(const std::filesystem::path& file, std::string& error)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file.string();
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str(), file.string(), error);
}

std::optional<InputReplay> InputReplay::parse(std::string_view text, const std::string& source,
                                              std::string& error)
{
    using Kind = Entry::Kind;
    InputReplay tape;
    std::istringstream lines{std::string(text)};
    std::string line;
    int number = 0;
    long previous = 0;
    bool header = false;
    const auto fail = [&](const std::string& why) {
        error = source + ":" + std::to_string(number) + ": " + why + ": \"" + line + "\"";
        return std::nullopt;
    };
    while (std::getline(lines, line)) {
        ++number;
        if (const auto hash = line.find('#'); hash != std::string::npos) {
            line.erase(hash);
        }
        std::istringstream in(line);
        std::string word;
        if (!(in >> word)) {
            continue;
        }
        if (!header) {
            int version = 0;
            if (word != "stickfight-input" || !(in >> version) || version != 1) {
                return fail("expected \"stickfight-input 1\" first");
            }
            header = true;
            continue;
        }
        if (word == "option") {
            std::string name;
            std::string value;
            if (!(in >> name >> value)) {
                return fail("expected option NAME VALUE");
            }
            tape.options_.emplace_back(name, value);
            continue;
        }
        Entry e;
        if (word[0] == '@' || word[0] == '+') {
            long n = 0;
            std::istringstream count(word.substr(1));
            if (!readNumber(count, n, 0, MAX_FRAME) || !count.eof()) {
                return fail("expected a frame number after " + word.substr(0, 1));
            }
            e.frame = word[0] == '@' ? n : previous + n;
            if (e.frame < previous) {
                return fail("frames must not go back");
            }
            previous = e.frame;
            if (!(in >> word)) {
                return fail("expected an event");
            }
        } else {
            e.frame = previous;
        }
        if (word == "down" || word == "move" || word == "up" || word == "tap") {
            if (!readNumber(in, e.at.x, -MAX_COORDINATE, MAX_COORDINATE) ||
                !readNumber(in, e.at.y, -MAX_COORDINATE, MAX_COORDINATE)) {
                return fail("expected X Y in pixels");
            }
            if (!(in >> std::ws).eof() && !readNumber(in, e.id, 0, 1000)) {
                return fail("expected a pointer id 0..1000");
            }
            e.kind = word == "move" ? Kind::Move : (word == "up" ? Kind::Up : Kind::Down);
            tape.entries_.push_back(e);
            if (word == "tap") {
                e.kind = Kind::Up;
                tape.entries_.push_back(e);
            }
        } else if (word == "back" || word == "pause" || word == "resume") {
            e.kind = word == "back" ? Kind::Back : (word == "pause" ? Kind::Pause : Kind::Resume);
            tape.entries_.push_back(e);
        } else if (word == "key" || word == "nav") {
            const bool isKey = word == "key";
            std::string name;
            std::string change;
            in >> name;
            if (isKey) {
                in >> change;
            }
            const auto names = isKey ? std::span<const char* const>(STEER_KEY_NAMES)
                                     : std::span<const char* const>(NAV_KEY_NAMES);
            const auto found = std::find(names.begin(), names.end(), name);
            if (found == names.end() || (isKey && change != "down" && change != "up")) {
                return fail(isKey ? "expected a steering key (w a s d up left down right) and down or up"
                                  : "expected next, previous, up, down, left, right, submit or pause");
            }
            e.id = static_cast<int>(found - names.begin());
            e.kind = !isKey ? Kind::Nav : (change == "down" ? Kind::KeyDown : Kind::KeyUp);
            tape.entries_.push_back(e);
        } else if (word == "stick") {
            if (!readNumber(in, e.id, 0, Input::PAD_SLOTS - 1) || !readNumber(in, e.at.x, -1, 1) ||
                !readNumber(in, e.at.y, -1, 1)) {
                return fail("expected a pad slot 0.." + std::to_string(Input::PAD_SLOTS - 1) +
                            " and X Y, each -1..1");
            }
            e.kind = Kind::Stick;
            tape.entries_.push_back(e);
        } else if (word == "dt") {
            if (!readNumber(in, e.seconds, 0, MAX_FRAME_SECONDS)) {
                return fail("expected real seconds 0.." +
                            std::to_string(static_cast<int>(MAX_FRAME_SECONDS)));
            }
            e.kind = Kind::FrameTime;
            tape.entries_.push_back(e);
        } else if (word == "screen") {
            if (!readNumber(in, e.at.x, 1, MAX_COORDINATE) || !readNumber(in, e.at.y, 1, MAX_COORDINATE)) {
                return fail("expected W H in pixels");
            }
            e.kind = Kind::Screen;
            tape.entries_.push_back(e);
        } else if (word == "end") {
            tape.end_ = e.frame;
        } else {
            return fail("unknown entry \"" + word + "\"");
        }
    }
    if (!header) {
        error = source + ": empty; expected \"stickfight-input 1\" first";
        return std::nullopt;
    }
    return tape;
}

std::optional<std::string> InputReplay::option(std::string_view name) const
{
    for (const auto& [key, value] : options_) {
        if (key == name) {
            return value;
        }
    }
    return std::nullopt;
}

double InputReplay::feed(long frame, const std::function<void(bool)>& appPaused)
{
    using Kind = Entry::Kind;
    for (; next_ < entries_.size() && entries_[next_].frame <= frame; ++next_) {
        const Entry& e = entries_[next_];
        const Vec2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
        // Scaled only when the screen differs, so positions on an equal screen stay exact.
        const Vec2 at = screen.x == screen_.x && screen.y == screen_.y
                            ? e.at
                            : Vec2{e.at.x * screen.x / screen_.x, e.at.y * screen.y / screen_.y};
        switch (e.kind) {
        case Kind::Down:
            Input::feedPointer({PointerEvent::Kind::Down, at, e.id});
            break;
        case Kind::Move:
            Input::feedPointer({PointerEvent::Kind::Move, at, e.id});
            break;
        case Kind::Up:
            Input::feedPointer({PointerEvent::Kind::Up, at, e.id});
            break;
        case Kind::Back:
            Input::feedBack();
            break;
        case Kind::KeyDown:
        case Kind::KeyUp:
            Input::feedSteerKey(static_cast<SteerKey>(e.id), e.kind == Kind::KeyDown);
            break;
        case Kind::Stick:
            Input::feedStick(e.id, e.at); // in the pad's own units: never scaled with the screen
            break;
        case Kind::Nav:
            Input::feedNav(static_cast<NavKey>(e.id));
            break;
        case Kind::Pause:
        case Kind::Resume:
            if (appPaused) {
                appPaused(e.kind == Kind::Pause);
            }
            break;
        case Kind::FrameTime:
            frameSeconds_ = e.seconds;
            break;
        case Kind::Screen:
            screen_ = e.at;
            break;
        }
    }
    return frameSeconds_;
}
