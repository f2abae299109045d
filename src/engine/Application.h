#pragma once

#include <optional>
#include <string>

class Engine;

/// Runs the main loop of an engine, in a window or headless.
///
/// Headless runs have no window and no audio device; each frame advances a virtual clock by
/// exactly 1/60 s of real time, as fast as the machine allows, so runs repeat exactly.
class Application {
public:
    struct Options {
        bool headless = false;
        std::optional<long> frames; ///< quit after this many frames
        std::string title = "Stick Fight";
    };

    /// Runs frames until `quit` or the frame limit; returns the process exit code.
    static int run(Engine& engine, const Options& options);
    /// Asks the running loop to stop after the current frame.
    static void quit();
    [[nodiscard]] static bool isHeadless();

    [[nodiscard]] static std::string version();
    [[nodiscard]] static std::string identifier();
    [[nodiscard]] static std::string platform();

    /// Real seconds per headless frame.
    static constexpr double HEADLESS_FRAME = 1.0 / 60.0;
};
