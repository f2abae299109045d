#pragma once

#include "engine/core/Math.h"
#include "engine/platform/LocalDate.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// A recorded or hand-written run played back in place of the device and the clock: each frame
/// gets the pointer and key input, app pauses and real frame time of the tape, so the run repeats
/// exactly, headless or in a window. Written by `InputRecorder`; the format, one entry a line
/// ('#' starts a comment):
///
///     stickfight-input 1          first line: the format and its version, exactly
///     option NAME VALUE           a start option: scene, seed, level, autoplay or date (the game
///                                 reads them), each at most once
///     screen W H                  the screen size the positions are in (whole pixels); default 1280 720
///     dt SECONDS                  real seconds of every frame from here on; default 1/60
///     @F EVENT                    EVENT at frame F (counted from 0, before the frame runs)
///     +N EVENT                    EVENT N frames after the previous timed line
///
/// Events: `down X Y [ID]`, `move X Y [ID]`, `up X Y [ID]`, `tap X Y [ID]` (down and up in one
/// frame), `back` (the back key), `pause` / `resume` (the app left / regained the foreground),
/// `key K down|up`, `stick SLOT X Y`, `nav NAME`, `press NAME`, `press-if-shown NAME`,
/// `wait NAME`, `dt SECONDS` and `screen W H` (from that frame on), `end` (the run stops after
/// that frame). Positions are screen pixels, origin top left; ID 0 is the mouse.
///
/// `press` taps (mouse down and up) the middle of the UI element NAME names, so a walk written by
/// hand follows the layout: NAME, the rest of the line, is the element's path under its canvas
/// ("window/next") or its end ("next"), and must name exactly one element a tap can reach then
/// (shown, interactable, not covered); otherwise the replay fails (`failure`).
/// `press-if-shown NAME` presses it when a tap can, else does nothing (an ad's close button,
/// where an ad may or may not show). `wait NAME` holds the tape until such an element can be
/// pressed, for at most `MAX_WAIT_FRAMES`, while the game runs on (a battle the autopilot fights,
/// an ad playing); every later entry, `end` too, comes that many frames later, so a tape can chain
/// screens whose length it cannot know.
///
/// Frames, ids, pad slots and screen sizes are whole decimal numbers; positions, stick tilts and
/// seconds are decimal numbers as InputRecorder writes them ("-12.5", "1e-05"). Anything else (an
/// unknown option or event, a word too many, "1e1" for a frame, a day that does not exist) refuses
/// the tape, naming the line.
class InputReplay {
public:
    /// The tape in `file`; nothing, with the reason in `error`, when it cannot be read or parsed.
    [[nodiscard]] static std::optional<InputReplay> load(const std::filesystem::path& file,
                                                         std::string& error);
    /// The tape in `text`; `source` names it in messages.
    [[nodiscard]] static std::optional<InputReplay> parse(std::string_view text, const std::string& source,
                                                          std::string& error);

    /// The start options, in tape order.
    [[nodiscard]] const std::vector<std::pair<std::string, std::string>>& options() const { return options_; }
    /// The value of start option `name`; nothing when absent. A seed or a level is a whole decimal
    /// number of at most 10 digits, the autoplay option 1, 2 or 1,2, the scene any word.
    [[nodiscard]] std::optional<std::string> option(std::string_view name) const;
    /// Where start option `name` is given, "SOURCE:LINE", for messages about its value; the
    /// source alone when absent.
    [[nodiscard]] std::string where(std::string_view name) const;
    /// The day of the `date` option: a real calendar day (leap years counted) from year 1 to 9999,
    /// checked as the tape was read; nothing when the tape gives none.
    [[nodiscard]] std::optional<LocalDate> date() const { return date_; }
    /// Whether the run is over before frame `frame`: the tape's `end` has passed (later by the
    /// frames its waits held it).
    [[nodiscard]] bool over(long frame) const { return end_ && frame >= *end_ + held_; }

    /// Feeds frame `frame`'s input into `Input` (positions scaled to the current screen), reports
    /// its app pauses to `appPaused`, and returns the frame's real seconds. Frames are fed in order.
    /// A `press` looks its element up in the current engine's UI as it stands before the frame.
    double feed(long frame, const std::function<void(bool)>& appPaused);
    /// Why the replay cannot go on ("SOURCE:LINE: ..."), logged once as it failed; empty while it
    /// plays. A failed replay feeds nothing more: the run should stop.
    [[nodiscard]] const std::string& failure() const { return failure_; }

    /// Largest coordinate, frame number and frame time a tape may give.
    static constexpr double MAX_COORDINATE = 100000;
    static constexpr long MAX_FRAME = 1'000'000'000;
    static constexpr double MAX_FRAME_SECONDS = 10;
    /// Longest a `wait` holds the tape: 10 minutes of 1/60 s frames, longer than any battle.
    static constexpr long MAX_WAIT_FRAMES = 36'000;
    /// Largest tape file: hours of a recording in a window (about 4 KB a second), far more than
    /// any walk written by hand; a larger file is refused unread.
    static constexpr std::size_t MAX_BYTES = 64u << 20;

private:
    struct Entry {
        enum class Kind {
            Down,
            Move,
            Up,
            Back,
            Pause,
            Resume,
            FrameTime,
            Screen,
            KeyDown,
            KeyUp,
            Stick,
            Nav,
            Press,
            PressIfShown,
            Wait
        };
        long frame = 0;
        Kind kind = Kind::Back;
        Vec2 at;
        int id = 0; ///< pointer id; the key's, the pad slot's or the NavKey's index
        double seconds = 0;
        std::string name; ///< a press's or a wait's element
        int line = 0;     ///< a press's or a wait's tape line, for its failure
    };

    /// Where a tap presses the element a `Press` or `Wait` entry names, when one can now; else
    /// nothing, with the reason in `why`.
    [[nodiscard]] static std::optional<Vec2> pressable(const Entry& e, std::string& why);
    /// Taps the element a `Press` or `PressIfShown` entry names; fails the replay when a `Press`
    /// cannot.
    void press(const Entry& e);
    /// Fails the replay at `e`'s line.
    void fail(const Entry& e, const std::string& why);

    std::string source_;
    std::vector<std::pair<std::string, std::string>> options_;
    std::vector<int> optionLines_; ///< the line of each option
    std::optional<LocalDate> date_;
    std::vector<Entry> entries_;
    std::optional<long> end_;
    std::size_t next_ = 0;
    long held_ = 0;   ///< frames the waits have held the tape so far
    long waited_ = 0; ///< frames the current wait has held it
    double frameSeconds_ = 1.0 / 60;
    Vec2 screen_{1280, 720};
    std::string failure_;
};
