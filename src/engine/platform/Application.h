#pragma once

#include <cstdint>
#include <optional>
#include <string>

class Engine;
class InputRecorder;
class InputReplay;

/// Runs the main loop of an engine, in a window or headless.
///
/// Headless runs have no window and no audio device; each frame advances a virtual clock by
/// exactly 1/60 s of real time, as fast as the machine allows, so runs repeat exactly. They draw
/// nothing, unless a screenshot is asked for: then the state after the last frame is drawn once
/// into a 1280x720 image in memory (SDL's software renderer; no display needed).
///
/// A window draws every frame through `Graphics::drawFrame` (world sprites, then overlays such as
/// the UI), follows its size into `Screen`, pauses the engine while it is in the background, and
/// shows the physics outlines (`DebugDraw`) while F1 is toggled on.
class Application {
public:
    struct Options {
        bool headless = false;
        std::optional<std::int64_t> frames; ///< quit after this many frames
        std::string title = "Stick Fight";
        /// When set, a PNG file to write the last frame to (in a window or headless).
        std::string screenshot;
        /// When set, every frame's input and real seconds are noted here.
        InputRecorder* record = nullptr;
        /// When set, the input and frame times come from here instead of the device and the clock.
        InputReplay* replay = nullptr;
    };

    /// Runs frames until `quit` or the frame limit; returns the process exit code.
    static int run(Engine& engine, const Options& options);
    /// Asks the running loop to stop after the current frame.
    static void quit();
    [[nodiscard]] static bool isHeadless();

    [[nodiscard]] static std::string version();
    [[nodiscard]] static std::string identifier();
    [[nodiscard]] static std::string platform();

    /// The size of a new window, pixels.
    static constexpr int WINDOW_WIDTH = 1280;
    static constexpr int WINDOW_HEIGHT = 720;
    /// Real seconds per headless frame.
    static constexpr double HEADLESS_FRAME = 1.0 / 60.0;
};
