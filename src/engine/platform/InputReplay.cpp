/*
 * Plays a text tape back as input. `load` reads the file and hands it to `parse`, which checks it
 * line by line and turns it into entries with absolute frames, so a malformed tape is refused
 * before anything plays. `feed`, called once a frame in rising order, walks these entries with one
 * index and passes the due ones to `Input`, the pause callback or its own time and screen state.
 * Entries that name a UI element are looked up through `EventSystem` at that moment: a wait that
 * cannot press yet shifts the rest of the tape, and a failed press or wait stops it.
 */
#include "engine/platform/InputReplay.h"

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <span>

namespace {
/// The start options the game reads from a tape (Game.cpp).
constexpr std::array<std::string_view, 6> OPTION_NAMES = {"scene",    "seed",  "level",
                                                          "autoplay", "pilot", "date"};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

/// A whole decimal number: digits only, at most `most` of them.
bool isWhole(std::string_view text, std::size_t most)
{
    return !text.empty() && text.size() <= most && std::all_of(text.begin(), text.end(), isDigit);
}

/// `text` as a whole decimal number in [low, high]; nothing for anything else ("1e1", "2.7", "-1").
std::optional<long> whole(std::string_view text, long low, long high)
{
    // Eighteen digits fit a 64-bit `long`; where `long` has 32 bits, `from_chars` reports a larger
    // number as out of range. The digits are checked first because `from_chars` alone would take
    // the sign of "-1" and read "2.7" as 2, stopping at the point.
    long value = 0;
    if (!isWhole(text, 18) ||
        std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc() || value < low ||
        value > high) {
        return std::nullopt;
    }
    return value;
}

/// `text` as a decimal number in [low, high], written as InputRecorder writes one with "%.17g"
/// ("-12.5", "0.016666666666666666", "1e-05"); nothing for anything else ("nan", "inf", "0x1p3",
/// "+1", ".5").
std::optional<double> real(std::string_view text, double low, double high)
{
    // `i` moves over sign, digits, fraction and exponent in turn, and `digits` demands at least
    // one digit at each place. "-12.5" leaves `i` at 5, its full length; "0x1p3" stops at 1 and
    // "1." lacks a digit after the point, so both are refused.
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t first = i;
        while (i < text.size() && isDigit(text[i])) {
            ++i;
        }
        return i > first;
    };
    if (i < text.size() && text[i] == '-') {
        ++i;
    }
    bool sound = digits();
    if (sound && i < text.size() && text[i] == '.') {
        ++i;
        sound = digits();
    }
    if (sound && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        sound = digits();
    }
    if (!sound || i != text.size()) {
        return std::nullopt;
    }
    // The syntax is checked: strtod reads all of it, and the game keeps the C locale's decimal point.
    const double value = std::strtod(std::string(text).c_str(), nullptr);
    // An exponent too large, as in "1e999", passes the syntax and comes back infinite from
    // `strtod`.
    if (!std::isfinite(value) || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

/// `text` as a day that exists, YEAR-MONTH-DAY in whole decimal numbers (2026-02-28, 2026-2-28),
/// years 1 to 9999; nothing for anything else (2026-02-31, 2025-02-29).
std::optional<LocalDate> calendarDay(std::string_view text)
{
    // In "2026-02-28" the dashes are at 4 and 7, which gives "2026", "02" and "28". A third dash
    // stays in the day part and a leading one leaves the year empty; `whole` refuses both.
    const std::size_t first = text.find('-');
    const std::size_t second = first == std::string_view::npos ? first : text.find('-', first + 1);
    if (second == std::string_view::npos) {
        return std::nullopt;
    }
    const auto year = whole(text.substr(0, first), 1, 9999);
    const auto month = whole(text.substr(first + 1, second - first - 1), 1, 12);
    const auto day = whole(text.substr(second + 1), 1, 31);
    if (!year || !month || !day) {
        return std::nullopt;
    }
    // Centuries are leap years just when 400 divides them: 2000 is one, 1900 is not. The month is
    // known to be 1 to 12 here, so the table index below is in range.
    const bool leap = (*year % 4 == 0 && *year % 100 != 0) || *year % 400 == 0;
    constexpr int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int days = DAYS[*month - 1] + (*month == 2 && leap ? 1 : 0);
    if (*day > days) {
        return std::nullopt;
    }
    return LocalDate{static_cast<int>(*year), static_cast<int>(*month), static_cast<int>(*day)};
}

/// The words of a line, split at spaces and tabs (and a CR LF line end's CR).
std::vector<std::string_view> words(std::string_view line)
{
    // The views point into the text of `line` and must not outlive it; `parse` copies what it
    // keeps. A blank line gives an empty vector. A word that touches the end of the line has
    // `npos` as its end, which also stops the loop.
    std::vector<std::string_view> found;
    constexpr std::string_view SPACE = " \t\r\f\v";
    for (std::size_t at = line.find_first_not_of(SPACE); at != std::string_view::npos;) {
        const std::size_t end = line.find_first_of(SPACE, at);
        found.push_back(line.substr(at, end == std::string_view::npos ? end : end - at));
        at = end == std::string_view::npos ? end : line.find_first_not_of(SPACE, end);
    }
    return found;
}

/// A press's element: path segments that are not empty and neither begin nor end with a space
/// ("next", "window/btns/next", "card/not now").
bool isElementPath(std::string_view path)
{
    // A space at either end of the whole path needs no test here, since `parse` builds the path
    // from words joined by single spaces. One beside a slash can still occur, as in "card / next".
    return !path.empty() && path.front() != '/' && path.back() != '/' &&
           path.find("//") == std::string_view::npos && path.find("/ ") == std::string_view::npos &&
           path.find(" /") == std::string_view::npos;
}

/// `o`'s path under its canvas: the names from the canvas's child down, joined by '/'.
std::string pathUnderCanvas(const GameObject& o)
{
    // The object's own name is kept even if it carries a canvas itself. The walk stops at the
    // nearest canvas above it, whose name is left out; with no canvas above, the path starts at
    // the root.
    std::string path = o.name();
    for (const GameObject* p = o.parent(); p && !p->getComponent<Canvas>(); p = p->parent()) {
        path = p->name() + "/" + path;
    }
    return path;
}

/// Whether `path` is `name` or ends with "/" + `name`.
bool names(std::string_view path, std::string_view name)
{
    // The slash before the match keeps segments whole. In "window/btns/next" the character before
    // "btns/next" is at 16 - 9 - 1 = 6, a slash, so it matches; before "xt" it is the "e" at 13,
    // so that does not.
    return path == name ||
           (path.size() > name.size() && path.ends_with(name) && path[path.size() - name.size() - 1] == '/');
}

/// The object a tap on `hit` clicks: the nearest one from it up with a live click handler.
const GameObject* clickedBy(const GameObject* hit)
{
    // A hit on a child without a click handler, such as a label, resolves to the button above it.
    // Destroyed objects and inactive handlers are passed over and the search goes on upwards. A
    // null `hit` skips the loop and gives null.
    for (const GameObject* o = hit; o; o = o->parent()) {
        for (const auto& c : o->components()) {
            const auto* h = dynamic_cast<const PointerHandler*>(c.get());
            if (!o->isDestroyed() && h && c->isActiveAndEnabled() &&
                h->handlesPointer(PointerEventType::Click)) {
                return o;
            }
        }
    }
    return nullptr;
}

} // namespace

std::optional<InputReplay> InputReplay::load(const std::filesystem::path& file, std::string& error)
{
    const std::optional<std::string> text = Files::readText(file, MAX_BYTES);
    if (!text) {
        error = "cannot read " + file.string();
        return std::nullopt;
    }
    if (text->size() > MAX_BYTES) {
        // The shift turns bytes into MiB: 67,108,864 >> 20 is 64.
        error = file.string() + ": larger than a tape may be (" + std::to_string(MAX_BYTES >> 20) + " MiB)";
        return std::nullopt;
    }
    return parse(*text, file.string(), error);
}

std::optional<InputReplay> InputReplay::parse(std::string_view text, const std::string& source,
                                              std::string& error)
{
    using Kind = Entry::Kind;
    InputReplay tape;
    tape.source_ = source;
    int number = 0;
    long previous = 0;
    bool header = false;
    std::string_view line;
    // Captures by reference, so a message carries the number and text of the line being read at
    // the time of the call. It returns `nullopt`, which lets a check refuse the tape in one
    // statement.
    const auto fail = [&](const std::string& why) {
        error = source + ":" + std::to_string(number) + ": " + why + ": \"" + Log::excerpt(line) + "\"";
        return std::nullopt;
    };
    for (std::size_t begin = 0; begin < text.size();) {
        // A last line without a newline ends at the size of the text; `begin` then lies past it
        // and the loop stops.
        const std::size_t end = std::min(text.find('\n', begin), text.size());
        line = text.substr(begin, end - begin);
        begin = end + 1;
        ++number;
        // The comment is cut before the words are split, so a '#' cannot be part of an option's
        // value or an element's name. Without one, `find` gives `npos` and the whole line stays.
        line = line.substr(0, line.find('#'));
        const std::vector<std::string_view> word = words(line);
        if (word.empty()) {
            continue;
        }
        if (!header) {
            if (word.size() != 2 || word[0] != "stickfight-input" || word[1] != "1") {
                return fail("expected \"stickfight-input 1\" first");
            }
            header = true;
            continue;
        }
        if (word[0] == "option") {
            if (word.size() != 3) {
                return fail("expected option NAME VALUE");
            }
            const std::string_view name = word[1];
            const std::string_view value = word[2];
            if (std::find(OPTION_NAMES.begin(), OPTION_NAMES.end(), name) == OPTION_NAMES.end()) {
                return fail("unknown option (scene, seed, level, autoplay, pilot or date)");
            }
            if (tape.option(name)) {
                return fail("option " + std::string(name) + " given twice");
            }
            if ((name == "seed" || name == "level") && !isWhole(value, 10)) {
                return fail("expected a whole number for option " + std::string(name));
            }
            if (name == "autoplay" && value != "1" && value != "2" && value != "1,2" && value != "2,1") {
                return fail("expected 1, 2 or 1,2 for option autoplay");
            }
            if (name == "date") {
                tape.date_ = calendarDay(value);
                if (!tape.date_) {
                    return fail("expected a day of the calendar as YEAR-MONTH-DAY for option date");
                }
            }
            // Both vectors grow together, because `where` uses one index for the option and its
            // line.
            tape.options_.emplace_back(name, value);
            tape.optionLines_.push_back(number);
            continue;
        }
        Entry e;
        std::size_t at = 0; // the event's word
        if (word[0][0] == '@' || word[0][0] == '+') {
            const auto n = whole(word[0].substr(1), 0, MAX_FRAME);
            if (!n) {
                return fail("expected a whole frame number 0.." + std::to_string(MAX_FRAME) + " after " +
                            std::string(1, word[0][0]));
            }
            // After an entry at "@10", "+5" falls on frame 15, and so does an untimed line that
            // follows it. Both terms are at most 1,000,000,000, so the sum fits even a 32-bit
            // `long` before the limit is checked below.
            e.frame = word[0][0] == '@' ? *n : previous + *n;
            // `feed` depends on this order: it stops at the first entry that is not due yet, so an
            // earlier frame behind a later one would be played late.
            if (e.frame < previous) {
                return fail("frames must not go back");
            }
            if (e.frame > MAX_FRAME) {
                return fail("frames go past " + std::to_string(MAX_FRAME));
            }
            previous = e.frame;
            if (word.size() == 1) {
                return fail("expected an event");
            }
            at = 1;
        } else {
            e.frame = previous;
        }
        const std::string_view event = word[at];
        // Pointer and size: the web build's library has no span from two iterators.
        const std::span<const std::string_view> args(word.data() + at + 1, word.size() - at - 1);
        if (event == "down" || event == "move" || event == "up" || event == "tap") {
            const auto x = args.size() >= 2 ? real(args[0], -MAX_COORDINATE, MAX_COORDINATE) : std::nullopt;
            const auto y = args.size() >= 2 ? real(args[1], -MAX_COORDINATE, MAX_COORDINATE) : std::nullopt;
            if (!x || !y || args.size() > 3) {
                return fail("expected X Y in pixels and an optional pointer id");
            }
            const auto id = args.size() == 3 ? whole(args[2], 0, 1000) : std::optional<long>(0);
            if (!id) {
                return fail("expected a pointer id 0..1000");
            }
            e.at = {static_cast<float>(*x), static_cast<float>(*y)};
            e.id = static_cast<int>(*id);
            // A tap becomes a Down here; the same entry is then added again as an Up on the same
            // frame, so `feed` hands over both in one go.
            e.kind = event == "move" ? Kind::Move : (event == "up" ? Kind::Up : Kind::Down);
            tape.entries_.push_back(e);
            if (event == "tap") {
                e.kind = Kind::Up;
                tape.entries_.push_back(e);
            }
        } else if (event == "back" || event == "pause" || event == "resume" || event == "end") {
            if (!args.empty()) {
                return fail("expected nothing after " + std::string(event));
            }
            if (event == "end") {
                if (tape.end_) {
                    return fail("the tape ends twice");
                }
                // The end is kept apart from the entries, since `over` tests it and `feed` does
                // not. Lines after it are still checked.
                tape.end_ = e.frame;
                continue;
            }
            e.kind = event == "back" ? Kind::Back : (event == "pause" ? Kind::Pause : Kind::Resume);
            tape.entries_.push_back(e);
        } else if (event == "key" || event == "nav") {
            const bool isKey = event == "key";
            const auto names = isKey ? std::span<const char* const>(STEER_KEY_NAMES)
                                     : std::span<const char* const>(NAV_KEY_NAMES);
            // An empty argument list is answered first, because `args[0]` would not exist. The
            // test below likewise checks the count before it reads `args[1]`.
            const auto found = args.empty() ? names.end() : std::find(names.begin(), names.end(), args[0]);
            if (found == names.end() || args.size() != (isKey ? 2u : 1u) ||
                (isKey && args[1] != "down" && args[1] != "up")) {
                return fail(isKey ? "expected a steering key (w a s d up left down right) and down or up"
                                  : "expected next, previous, up, down, left, right, submit or pause");
            }
            // The index in the name table doubles as the enum's value: `InputRecorder` writes the
            // name at index `k` for `SteerKey` `k`, and `feed` casts the index back. Navigation
            // keys work the same way, so tables and enums must keep one order.
            e.id = static_cast<int>(found - names.begin());
            e.kind = !isKey ? Kind::Nav : (args[1] == "down" ? Kind::KeyDown : Kind::KeyUp);
            tape.entries_.push_back(e);
        } else if (event == "press" || event == "press-if-shown" || event == "wait") {
            // The rest of the line: names may hold spaces ("not now").
            std::string name;
            // Runs of blanks between words shrink to one space: "press not   now" looks for "not
            // now".
            for (const std::string_view w : args) {
                name += (name.empty() ? "" : " ") + std::string(w);
            }
            if (!isElementPath(name)) {
                return fail("expected an element's name or its path under its canvas (window/next)");
            }
            e.kind = event == "press" ? Kind::Press : (event == "wait" ? Kind::Wait : Kind::PressIfShown);
            e.name = std::move(name);
            // Presses and waits can still fail during play, long after the text was parsed, so
            // they keep their line number for the message.
            e.line = number;
            tape.entries_.push_back(e);
        } else if (event == "stick") {
            // A count other than three leaves all three values empty, so the one test below covers
            // missing, extra and out-of-range arguments.
            const auto slot = args.size() == 3 ? whole(args[0], 0, Input::PAD_SLOTS - 1) : std::nullopt;
            const auto x = args.size() == 3 ? real(args[1], -1, 1) : std::nullopt;
            const auto y = args.size() == 3 ? real(args[2], -1, 1) : std::nullopt;
            if (!slot || !x || !y) {
                return fail("expected a pad slot 0.." + std::to_string(Input::PAD_SLOTS - 1) +
                            " and X Y, each -1..1");
            }
            e.id = static_cast<int>(*slot);
            e.at = {static_cast<float>(*x), static_cast<float>(*y)};
            e.kind = Kind::Stick;
            tape.entries_.push_back(e);
        } else if (event == "dt") {
            const auto seconds = args.size() == 1 ? real(args[0], 0, MAX_FRAME_SECONDS) : std::nullopt;
            if (!seconds) {
                return fail("expected real seconds 0.." +
                            std::to_string(static_cast<int>(MAX_FRAME_SECONDS)));
            }
            e.seconds = *seconds;
            e.kind = Kind::FrameTime;
            tape.entries_.push_back(e);
        } else if (event == "screen") {
            const long most = static_cast<long>(MAX_COORDINATE);
            // The lower limit of 1 matters: `feed` divides by this size when it scales positions.
            const auto w = args.size() == 2 ? whole(args[0], 1, most) : std::nullopt;
            const auto h = args.size() == 2 ? whole(args[1], 1, most) : std::nullopt;
            if (!w || !h) {
                return fail("expected W H in whole pixels");
            }
            e.at = {static_cast<float>(*w), static_cast<float>(*h)};
            e.kind = Kind::Screen;
            tape.entries_.push_back(e);
        } else {
            return fail("unknown entry");
        }
    }
    // Reached without a header just when the text holds nothing but blank and comment lines, since
    // another first line has already been refused above.
    if (!header) {
        error = source + ": empty; expected \"stickfight-input 1\" first";
        return std::nullopt;
    }
    return tape;
}

std::string InputReplay::where(std::string_view name) const
{
    for (std::size_t i = 0; i < options_.size(); ++i) {
        if (options_[i].first == name) {
            return source_ + ":" + std::to_string(optionLines_[i]);
        }
    }
    return source_;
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
    // `held_` moves the whole rest of the tape: after 40 held frames, an entry for frame 100 is
    // due at 140. One call may play several entries or none. Leaving by `break` keeps `next_` on
    // the same entry for the next frame, while `continue` steps past it.
    for (; failure_.empty() && next_ < entries_.size() && entries_[next_].frame + held_ <= frame; ++next_) {
        const Entry& e = entries_[next_];
        if (e.kind == Kind::Wait) {
            std::string why;
            if (pressable(e, why)) {
                // The count starts afresh for the next wait, but `held_` keeps its total. Entries
                // that share the wait's tape frame are now due as well and play in this same
                // frame.
                waited_ = 0;
                continue;
            }
            // A miss adds one to both counters, so the entry comes due again on the next frame: a
            // first wait at frame 100 is retried at 101 with `held_` at 1, then at 102 with 2.
            // After 36,000 held frames the next miss fails the replay.
            if (waited_ >= MAX_WAIT_FRAMES) {
                fail(e, "waited " + std::to_string(MAX_WAIT_FRAMES) + " frames for it: " + why);
                break;
            }
            // This frame runs without the rest of the tape.
            ++waited_;
            ++held_;
            break;
        }
        // On a 1920 by 1080 screen, a tape made at 1280 by 720 has its point (640, 360) moved to
        // (640 * 1920 / 1280, 360 * 1080 / 720) = (960, 540). Sizes are whole numbers up to
        // 100000, which a float holds exactly, so comparing them for equality is sound.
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
        case Kind::Press:
        case Kind::PressIfShown:
            // The scaled `at` plays no part here: the position comes from the element's current
            // layout, already in pixels of the current screen.
            press(e);
            break;
        case Kind::Wait: // handled above
            break;
        case Kind::Pause:
        case Kind::Resume:
            if (appPaused) {
                appPaused(e.kind == Kind::Pause);
            }
            break;
        case Kind::FrameTime:
            // Holds until the next `dt`. As the value is returned after the loop, a `dt` on this
            // frame already counts for it.
            frameSeconds_ = e.seconds;
            break;
        case Kind::Screen:
            // Applies to the entries that follow, even within this frame; those before it were
            // scaled from the old size.
            screen_ = e.at;
            break;
        }
    }
    return frameSeconds_;
}

std::optional<Vec2> InputReplay::pressable(const Entry& e, std::string& why)
{
    // Among the elements a tap can reach now: shown, interactable, not under a panel.
    std::vector<GameObject*> found;
    std::string reachable;
    // The path of each candidate is gathered whether it matches or not, so that a failure can list
    // what could have been named instead.
    for (GameObject* o : EventSystem::focusable()) {
        const std::string path = pathUnderCanvas(*o);
        reachable += (reachable.empty() ? "" : ", ") + path;
        if (names(path, e.name)) {
            found.push_back(o);
        }
    }
    // A full path gets no preference over an ending: with "next" and "window/next" both reachable,
    // the name "next" fits two elements and is refused.
    if (found.size() != 1) {
        why = (found.empty() ? "no element a tap can reach has that name" : "it names several elements") +
              std::string(" (reachable: ") + (reachable.empty() ? "none" : reachable) + ")";
        return std::nullopt;
    }
    // The middle of the element's rectangle, as a finger aims; the graphic that takes its taps
    // when the element has no rectangle of its own.
    GameObject& target = *found.front();
    const RectTransform* rect = target.getComponent<RectTransform>();
    const Vec2 at = rect ? rect->screenRect().center() : Vec2{};
    const Graphic* hit = rect ? EventSystem::raycast(at) : nullptr;
    // Being focusable is not enough, so the tap is tried out first. The graphic found at the
    // middle must lead up to this very element: a label inside the button does, while a panel
    // lying over it leads to another object or to none.
    if (clickedBy(hit ? &hit->gameObject() : nullptr) != &target) {
        why = "its middle is covered or outside what takes its taps";
        return std::nullopt;
    }
    return at;
}

void InputReplay::fail(const Entry& e, const std::string& why)
{
    // Filling `failure_` is what stops the replay, since `feed` tests it before each entry. `e`
    // must be a press or a wait: other entries carry neither a name nor a line.
    failure_ = source_ + ":" + std::to_string(e.line) + ": cannot " +
               (e.kind == Entry::Kind::Wait ? "wait for" : "press") + " \"" + e.name + "\": " + why;
    Log::error(failure_);
}

void InputReplay::press(const Entry& e)
{
    std::string why;
    const std::optional<Vec2> at = pressable(e, why);
    if (!at) {
        // A `PressIfShown` treats all reasons alike, an ambiguous name or a covered middle
        // included: it does nothing, and the tape moves on without being held. Where the element
        // may appear later, a `wait` has to come first.
        if (e.kind == Entry::Kind::Press) {
            fail(e, why);
        }
        return;
    }
    Input::feedPointer({PointerEvent::Kind::Down, *at, 0});
    Input::feedPointer({PointerEvent::Kind::Up, *at, 0});
}
