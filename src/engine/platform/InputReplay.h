#pragma once

#include "engine/core/Math.h"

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
///     stickfight-input 1          first line: the format and its version
///     option NAME VALUE           start options (the game reads them: scene, seed, level, ...)
///     screen W H                  the screen size the positions are in (pixels); default 1280 720
///     dt SECONDS                  real seconds of every frame from here on; default 1/60
///     @F EVENT                    EVENT at frame F (counted from 0, before the frame runs)
///     +N EVENT                    EVENT N frames after the previous timed line
///
/// Events: `down X Y [ID]`, `move X Y [ID]`, `up X Y [ID]`, `tap X Y [ID]` (down and up in one
/// frame), `back` (the back key), `pause` / `resume` (the app left / regained the foreground),
/// `dt SECONDS` and `screen W H` (from that frame on), `end` (the run stops after that frame).
/// Positions are screen pixels, origin top left; ID 0 is the mouse.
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
    /// The value of start option `name`; nothing when absent.
    [[nodiscard]] std::optional<std::string> option(std::string_view name) const;
    /// Frames the run lasts; nothing when the tape has no `end`.
    [[nodiscard]] std::optional<long> frames() const { return end_; }

    /// Feeds frame `frame`'s input into `Input` (positions scaled to the current screen), reports
    /// its app pauses to `appPaused`, and returns the frame's real seconds. Frames are fed in order.
    double feed(long frame, const std::function<void(bool)>& appPaused);

    /// Largest coordinate, frame number and frame time a tape may give.
    static constexpr double MAX_COORDINATE = 100000;
    static constexpr long MAX_FRAME = 1'000'000'000;
    static constexpr double MAX_FRAME_SECONDS = 10;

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
            Nav
        };
        long frame = 0;
        Kind kind = Kind::Back;
        Vec2 at;
        int id = 0; ///< pointer id; the key's, the pad slot's or the NavKey's index
        double seconds = 0;
    };

    std::vector<std::pair<std::string, std::string>> options_;
    std::vector<Entry> entries_;
    std::optional<long> end_;
    std::size_t next_ = 0;
    double frameSeconds_ = 1.0 / 60;
    Vec2 screen_{1280, 720};
};
