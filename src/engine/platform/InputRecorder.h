#pragma once

#include "engine/core/Math.h"
#include "engine/platform/Input.h"

#include <array>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

/// Records a run for `InputReplay`: the start options, and for each frame its real seconds, the
/// screen size and every pointer and key event the frame took, and the app's pauses. The tape
/// is written when the run ends (`finish`).
class InputRecorder {
public:
    explicit InputRecorder(std::filesystem::path file) : file_(std::move(file)) {}

    /// Adds a start option (before the first frame).
    void option(std::string name, std::string value);
    /// Notes frame `frame` (counted from 0) before it runs: its real seconds and this frame's input.
    void frame(long frame, double seconds);
    /// Notes that the app left (true) or regained the foreground before frame `frame`.
    void appPaused(long frame, bool paused);
    /// Writes the tape, ending after `frames` frames, through `Files::writeText`; false, with an error
    /// logged, if it cannot.
    bool finish(long frames);

private:
    std::filesystem::path file_;
    std::vector<std::pair<std::string, std::string>> options_;
    std::ostringstream body_;
    double seconds_ = -1;
    int width_ = 0;
    int height_ = 0;
    std::array<bool, std::size(STEER_KEY_NAMES)> keys_{}; ///< steering keys held, as last written
    std::array<Vec2, Input::PAD_SLOTS> sticks_{};         ///< sticks, as last written
};
