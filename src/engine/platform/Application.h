#pragma once

#include "engine/render/Screen.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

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
/// A window draws a frame through `Graphics::drawFrame` (world sprites, then overlays such as the
/// UI) when it could show something the last one did not (`FrameChanges`; also after the window was
/// exposed, resized or its renderer reset), and otherwise keeps showing the last one; a screenshot
/// always draws. It follows its size into `Screen` at once, boxed (`boxed`; the canvas scalers and the
/// cameras follow the screen). It opens the audio device once its first frame is shown, and closes
/// it with the window. It pauses the engine while it is in the background or has lost the
/// focus, switches between a window and the desktop in full screen on F11 or Alt+Enter, and shows
/// the physics outlines (`DebugDraw`) while F1 is toggled on.
class Application {
public:
    /// Where and how the window opens, and how the player left it.
    struct Window {
        int width = WINDOW_WIDTH; ///< out of full screen, points
        int height = WINDOW_HEIGHT;
        std::optional<int> x; ///< of its frame's top left corner on the desktop; centred when unset
        std::optional<int> y;
        bool fullscreen = false; ///< the desktop in full screen
        /// Filling the desktop's work area; `width` and `height` are then the size it restores to.
        bool maximised = false;
        bool operator==(const Window&) const = default;
    };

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
        /// The window to open; a size beyond the display is fitted, a place off every display centred.
        Window window;
        /// Told, as the window closes, how the player left it, if that differs from how it opened.
        std::function<void(const Window&)> windowChanged;
        /// The screen of a headless run, pixels: what it lays out, draws and screenshots at, unboxed.
        std::pair<int, int> headlessScreen{Screen::HEADLESS_WIDTH, Screen::HEADLESS_HEIGHT};
        /// A headless run's frames keep to the real clock (still 1/60 s each) instead of running as
        /// fast as they can: for a run that talks to something running in real time.
        bool realTime = false;
    };

    /// Runs frames until `quit`, the frame limit or a replay that cannot go on; returns the process
    /// exit code (`REPLAY_FAILED` for the last).
    static int run(Engine& engine, const Options& options);
    /// Asks the running loop to stop after the current frame.
    static void quit();
    [[nodiscard]] static bool isHeadless();
    /// Whether a tape drives the run (`Options::replay`): then the tape, not the game, says when it ends.
    [[nodiscard]] static bool isReplayed();
    /// The part of a `width` x `height` pixel output the game draws into, centred: all of it between
    /// `MIN_ASPECT` and `MAX_ASPECT`; bars above and below a taller one, at the sides of a wider one.
    [[nodiscard]] static std::pair<int, int> boxed(int width, int height);

    [[nodiscard]] static std::string version();
    [[nodiscard]] static std::string identifier();
    [[nodiscard]] static std::string platform();

    /// The size of a new window, points.
    static constexpr int WINDOW_WIDTH = 1280;
    static constexpr int WINDOW_HEIGHT = 720;
    /// The smallest window, where the 1920x1080 layout at a third of its size is still legible.
    static constexpr int MIN_WINDOW_WIDTH = 640;
    static constexpr int MIN_WINDOW_HEIGHT = 360;
    /// The proportions, width to height, the 1920x1080 layout is drawn at without bars: from its
    /// own, as on the narrowest phones it was made for, to the widest.
    static constexpr std::pair<int, int> MIN_ASPECT{16, 9};
    static constexpr std::pair<int, int> MAX_ASPECT{21, 9};
    /// No display is wider or taller; a stored size beyond it is damaged, not fitted.
    static constexpr int MAX_WINDOW_SIZE = 16384;
    /// The exit code of a run whose replay could not go on: a walk reached a screen without the
    /// element its tape presses.
    static constexpr int REPLAY_FAILED = 3;
    /// Real seconds per headless frame.
    static constexpr double HEADLESS_FRAME = 1.0 / 60.0;
};
