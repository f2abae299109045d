#include "engine/platform/Application.h"

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Context.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputRecorder.h"
#include "engine/platform/InputReplay.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/UrlOpener.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/FrameChanges.h"
#include "engine/render/Graphics.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>

namespace {
/// How the run's loop goes: set as it starts.
struct Loop {
    bool quitRequested = false;
    bool headless = false;
    bool replayed = false;
};

Loop& runState()
{
    return Context::current().get<Loop>();
}

/// Writes the frame drawn last into `renderer` as a PNG; the exit code.
int saveScreenshot(const Renderer& renderer, const std::string& file)
{
    if (!renderer.savePng(file)) {
        return 1; // savePng said why
    }
    Log::info("screenshot written to " + file);
    return 0;
}

/// The machine's own chores between frames, none of which waits.
void afterFrame()
{
    AudioDevice::update();        // sounds whose clips were still being decoded
    Preferences::commitCurrent(); // the frame's changes to the store, in one transaction
    UrlOpener::reapExited();
}

/// The real seconds of the coming frame: the replay's, else `measured`; the recording notes
/// them with the frame's input.
double frameSeconds(Engine& engine, const Application::Options& options, double measured)
{
    double seconds = measured;
    if (options.replay) {
        seconds = options.replay->feed(engine.frameCount(), [&](bool paused) {
            if (options.record) {
                options.record->appPaused(engine.frameCount(), paused);
            }
            engine.setAppPaused(paused);
        });
    }
    if (options.record) {
        options.record->frame(engine.frameCount(), seconds);
    }
    return seconds;
}

/// Whether the replay could not play its tape on (it said why as it failed).
bool replayFailed(const Application::Options& options)
{
    return options.replay && !options.replay->failure().empty();
}

bool running(const Engine& engine, const Application::Options& options)
{
    return !runState().quitRequested && !replayFailed(options) &&
           (!options.replay || !options.replay->over(engine.frameCount())) &&
           (!options.frames || engine.frameCount() < *options.frames);
}

/// Real seconds a real-time headless run may fall behind its virtual clock before it gives them up.
constexpr double MAX_FRAME_LAG = 0.1;

int runHeadless(Engine& engine, const Application::Options& options)
{
    const auto [width, height] = options.headlessScreen;
    Screen::setSize(width, height);
    const auto frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const auto clock = [frequency] { return static_cast<double>(SDL_GetPerformanceCounter()) / frequency; };
    double origin = clock(); ///< real seconds, less what a run that fell behind gave up
    while (running(engine, options)) {
        engine.frame(frameSeconds(engine, options, Application::HEADLESS_FRAME));
        afterFrame();
        if (options.realTime) {
            // Sleep off what the virtual clock is ahead of the real one. A run that falls far behind
            // (a busy machine) goes on from there rather than catching up in a burst of frames.
            const double ahead = engine.realTime() - (clock() - origin);
            if (ahead > 0.001) {
                SDL_Delay(static_cast<Uint32>(ahead * 1000));
            } else if (ahead < -MAX_FRAME_LAG) {
                origin += -ahead - MAX_FRAME_LAG;
            }
        }
    }
    if (options.screenshot.empty()) {
        return 0;
    }
    OffscreenRenderer image(width, height);
    if (!image.valid()) {
        return 1;
    }
    Graphics::drawFrame(engine, image.renderer());
    return saveScreenshot(image.renderer(), options.screenshot);
}

/// The screen is the renderer's output, which may differ from the window's size in points, boxed
/// (`Application::boxed`); the renderer draws the bars beside it.
void updateScreenSize(SDL_Renderer* renderer)
{
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(renderer, &width, &height) == 0 && width > 0 && height > 0) {
        const auto [boxWidth, boxHeight] = Application::boxed(width, height);
        SDL_RenderSetLogicalSize(renderer, boxWidth, boxHeight);
        Screen::setSize(boxWidth, boxHeight);
    }
}

#ifndef __EMSCRIPTEN__
/// The display that shows the title bar of a window whose top left corner is at (`x`, `y`).
std::optional<int> displayAt(int x, int y)
{
    const SDL_Point titleBar{x + 32, y + 8};
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_PointInRect(&titleBar, &bounds)) {
            return i;
        }
    }
    return std::nullopt;
}

/// `wanted` as it can open: its place kept only on a display, its size fitted into the usable
/// area of that display.
Application::Window fitted(Application::Window wanted)
{
    std::optional<int> display;
    if (wanted.x && wanted.y) {
        display = displayAt(*wanted.x, *wanted.y);
        if (!display) {
            Log::info("the window's stored place is off every display; it opens centred");
            wanted.x.reset();
            wanted.y.reset();
        }
    }
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(display.value_or(0), &usable) == 0 && usable.w > 0 && usable.h > 0 &&
        (wanted.width > usable.w || wanted.height > usable.h)) {
        Log::info("the window's stored size is more than the display shows; it is fitted");
        wanted.width = std::min(wanted.width, usable.w);
        wanted.height = std::min(wanted.height, usable.h);
        wanted.x.reset(); // a fitted window is placed afresh
        wanted.y.reset();
    }
    return wanted;
}
#endif

/// SDL's video and events. As its video starts on X11, SDL opens the input method, and libX11 reads
/// the locale's compose table for it: for every UTF-8 locale the same 5,700 lines, a tenth of a
/// window's start. The game reads keys, never typed text, so it is given an empty table unless the
/// player names one of their own (XCOMPOSEFILE). Set and taken back before the run has started a
/// thread that could read the environment meanwhile, so no program the game opens inherits it.
int initVideo()
{
#ifdef __EMSCRIPTEN__
    return SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
#else
    constexpr const char* COMPOSE_FILE = "XCOMPOSEFILE";
    const bool emptied = std::getenv(COMPOSE_FILE) == nullptr && setenv(COMPOSE_FILE, "/dev/null", 0) == 0;
    const int status = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (emptied) {
        unsetenv(COMPOSE_FILE);
    }
    return status;
#endif
}

/// A window and its frames; the loop around `frame` is the caller's (a browser runs its own).
class WindowLoop {
public:
    WindowLoop(Engine& engine, const Application::Options& options) : engine_(engine), options_(options) {}

    /// Opens the window; false, with the reason logged, if it cannot.
    bool open()
    {
        if (initVideo() != 0) {
            Log::error(std::string("cannot open a window: ") + SDL_GetError() + " (try --headless)");
            return false;
        }
#ifdef __EMSCRIPTEN__
        // The page sizes the canvas and the browser owns full screen.
        const Application::Window wanted;
#else
        const Application::Window wanted = fitted(options_.window);
#endif
        window_ =
            SDL_CreateWindow(options_.title.c_str(), wanted.x.value_or(SDL_WINDOWPOS_CENTERED),
                             wanted.y.value_or(SDL_WINDOWPOS_CENTERED), wanted.width, wanted.height,
                             SDL_WINDOW_RESIZABLE | (wanted.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) |
                                 (wanted.maximised ? SDL_WINDOW_MAXIMIZED : 0));
        Renderer::prepareWindow();
        renderer_ =
            window_ ? SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
                    : nullptr;
        if (window_ && !renderer_) {
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!renderer_) {
            Log::error(std::string("cannot open a window: ") + SDL_GetError() + " (try --headless)");
            if (window_) {
                SDL_DestroyWindow(window_);
            }
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            return false;
        }
        SDL_SetWindowMinimumSize(window_, Application::MIN_WINDOW_WIDTH, Application::MIN_WINDOW_HEIGHT);
        windowed_ = wanted;
        if (!wanted.fullscreen) {
            noteWindowed(); // where the window manager put it
        }
        opened_ = windowed_;
        output_.emplace(renderer_);
        Renderer::setCurrent(&*output_);
        updateScreenSize(renderer_);
        engine_.setFrameRenderer([this] { drawIfChanged(); });
        frequency_ = static_cast<double>(SDL_GetPerformanceFrequency());
        last_ = SDL_GetPerformanceCounter();
        return true;
    }

    /// Runs one frame; false once the loop should end instead.
    bool frame()
    {
        if (!running(engine_, options_)) {
            return false;
        }
        pollEvents();
        const Uint64 now = SDL_GetPerformanceCounter();
        const double elapsed = static_cast<double>(now - last_) / frequency_;
        last_ = now;
        engine_.frame(frameSeconds(engine_, options_, elapsed));
        afterFrame();
        if (drawn_) {
            SDL_RenderPresent(renderer_);
            drawn_ = false;
            if (!shown_) {
                shown_ = true;
                SDL_RendererInfo info{};
                SDL_GetRendererInfo(renderer_, &info);
#ifdef __EMSCRIPTEN__
                const std::string spent; // a page has no clock of its own CPU
#else
                const std::string spent =
                    ", " + std::to_string(std::lround(1000.0 * std::clock() / CLOCKS_PER_SEC)) + " ms of CPU";
#endif
                // The start-up bench times the process to this line.
                Log::info(std::string("window: first frame shown (") + (info.name ? info.name : "?") +
                          " renderer" + spent + ")");
                // Only now: the first frame shows without waiting for the sound device, which takes
                // tens of milliseconds to open (a driver's time-out where there is none), nor for the
                // gamepads to be looked for. The music and sounds the first scene began meanwhile
                // start on the device; the pads plugged in already arrive as pads being plugged in.
                if (AudioDevice::open()) {
                    AudioSource::playOnOpenedDevice(engine_);
                }
                Input::openPads();
            }
        }
        return true;
    }

    /// Seconds left of this frame's budget at the engine's frame rate.
    [[nodiscard]] double timeLeft() const
    {
        const double budget = 1.0 / std::max(1, engine_.targetFrameRate());
        return budget - static_cast<double>(SDL_GetPerformanceCounter() - last_) / frequency_;
    }

    /// Saves the screenshot asked for and closes the window; the exit code.
    int close()
    {
#ifndef __EMSCRIPTEN__
        if (options_.windowChanged && windowed_ != opened_) {
            options_.windowChanged(windowed_);
        }
#endif
        engine_.setFrameRenderer({});
        int status = 0;
        if (!options_.screenshot.empty()) {
            // What was presented is gone from the back buffer: draw the last frame again to read it.
            Graphics::drawFrame(engine_, *output_);
            status = saveScreenshot(*output_, options_.screenshot);
        }
        Renderer::setCurrent(nullptr);
        Renderer::releaseSdl(renderer_);
        output_.reset();
        SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        Input::closePads();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        AudioDevice::close();
        return status;
    }

private:
    /// Draws the frame unless it would show what the window shows already: a still screen is not
    /// drawn again, and the window keeps its last picture (nothing is cleared or presented).
    void drawIfChanged()
    {
        if (!changes_.changed(engine_)) {
            return;
        }
        changes_.noteDrawn(engine_);
        Graphics::drawFrame(engine_, *output_);
        drawn_ = true;
    }

    /// Window events that matter to the game: closing, resizing and moving, going to or coming
    /// from the background, full screen on F11 or Alt+Enter, and the developer's F1 (physics
    /// outlines).
    void pollEvents()
    {
        // A replay stands in for the device: its input and app pauses come from the tape.
        const bool device = options_.replay == nullptr;
        const auto setPaused = [&](bool value) {
            paused_ = value;
            if (device) {
                if (options_.record) {
                    options_.record->appPaused(engine_.frameCount(), value);
                }
                engine_.setAppPaused(value);
            }
        };
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            // Before the game's input: Enter is also the key that presses buttons.
            if (event.type == SDL_KEYDOWN && !event.key.repeat &&
                (event.key.keysym.sym == SDLK_F11 ||
                 (event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT) != 0))) {
                toggleFullscreen();
                continue;
            }
            if (device && Input::handleSdlEvent(event)) {
                continue;
            }
            if (event.type == SDL_QUIT) {
                runState().quitRequested = true;
            } else if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F1 && !event.key.repeat) {
                DebugDraw::setShown(engine_, !DebugDraw::shown(engine_));
            } else if (event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET) {
                changes_.forget(); // the picture is gone with the renderer's buffers
                output_->forgetLayer();
            } else if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                                         event.window.event == SDL_WINDOWEVENT_MOVED)) {
                updateScreenSize(renderer_);
                noteWindowed();
                changes_.forget();
            } else if (event.type == SDL_WINDOWEVENT) {
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    event.window.event == SDL_WINDOWEVENT_SHOWN ||
                    event.window.event == SDL_WINDOWEVENT_RESTORED ||
                    event.window.event == SDL_WINDOWEVENT_MAXIMIZED) {
                    changes_.forget(); // the window system may have lost what was shown
                }
                if (event.window.event == SDL_WINDOWEVENT_MAXIMIZED ||
                    event.window.event == SDL_WINDOWEVENT_RESTORED) {
                    noteWindowed();
                }
                const bool background = event.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                                        event.window.event == SDL_WINDOWEVENT_FOCUS_LOST;
                const bool foreground = event.window.event == SDL_WINDOWEVENT_RESTORED ||
                                        event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
                if ((background && !paused_) || (foreground && paused_)) {
                    setPaused(background);
                }
            } else if (event.type == SDL_APP_WILLENTERBACKGROUND && !paused_) {
                setPaused(true);
            } else if (event.type == SDL_APP_DIDENTERFOREGROUND && paused_) {
                setPaused(false);
            }
        }
    }

    void toggleFullscreen()
    {
#ifndef __EMSCRIPTEN__
        const bool fullscreen = !windowed_.fullscreen;
        if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            Log::warning(std::string("cannot switch full screen: ") + SDL_GetError());
            return;
        }
        windowed_.fullscreen = fullscreen;
        if (!fullscreen) {
            // A window that opened in full screen has no plain size of its own yet.
            SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
            if (windowed_.x && windowed_.y) {
                SDL_SetWindowPosition(window_, *windowed_.x, *windowed_.y);
            }
        }
        Log::info(fullscreen ? "window: full screen" : "window: windowed");
        updateScreenSize(renderer_); // at once; the size event that follows confirms it
        changes_.forget();
#endif
    }

    /// Notes whether the window is maximised and, while it is a plain window, its size and place,
    /// for the next start.
    void noteWindowed()
    {
        const Uint32 flags = SDL_GetWindowFlags(window_);
        if ((flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED)) != 0) {
            return;
        }
        windowed_.maximised = (flags & SDL_WINDOW_MAXIMIZED) != 0;
        if (windowed_.maximised) {
            return;
        }
        int x = 0;
        int y = 0;
        SDL_GetWindowSize(window_, &windowed_.width, &windowed_.height);
        SDL_GetWindowPosition(window_, &x, &y);
        // The place is the drawn area's; a new window is placed by its frame.
        int top = 0;
        int left = 0;
        SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr);
        windowed_.x = x - left;
        windowed_.y = y - top;
    }

    Engine& engine_;
    Application::Options options_;
    Application::Window windowed_; ///< the plain window's size and place, and whether in full screen
    Application::Window opened_;   ///< the same as the window opened
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::optional<Renderer> output_;
    FrameChanges changes_; ///< what the window shows, against what the engine would draw now
    bool drawn_ = false;   ///< this frame was drawn: present it
    bool paused_ = false;
    bool shown_ = false; ///< the first frame was presented (and the audio device asked to open)
    double frequency_ = 1;
    Uint64 last_ = 0;
};

#ifdef __EMSCRIPTEN__
/// The browser calls this once per display frame.
void browserFrame(void* loop)
{
    auto* windowLoop = static_cast<WindowLoop*>(loop);
    if (!windowLoop->frame()) {
        emscripten_cancel_main_loop();
        windowLoop->close();
        delete windowLoop;
    }
}
#endif

int runWindow(Engine& engine, const Application::Options& options)
{
    // On the heap: in a browser the loop outlives this call, whose stack frame is then reused.
    auto loop = std::make_unique<WindowLoop>(engine, options);
    if (!loop->open()) {
        return 1;
    }
#ifdef __EMSCRIPTEN__
    // Never returns. 0 frames per second: the browser's own display rate.
    emscripten_set_main_loop_arg(browserFrame, loop.release(), 0, true);
#endif
    while (loop->frame()) {
        // Without vsync, sleep off what is left of the frame.
        if (const double left = loop->timeLeft(); left > 0.002) {
            SDL_Delay(static_cast<Uint32>(left * 1000));
        }
    }
    return loop->close();
}
} // namespace

int Application::run(Engine& engine, const Options& options)
{
    runState() = {
        .quitRequested = false, .headless = options.headless, .replayed = options.replay != nullptr};
    // A headless run has no browser to open links in: it is given a launcher that only logs them.
    if (options.headless && !UrlOpener::hasLauncher()) {
        UrlOpener::setLauncher(UrlOpener::declining("headless run"));
    }
    const int status = options.headless ? runHeadless(engine, options) : runWindow(engine, options);
    return replayFailed(options) ? REPLAY_FAILED : status;
}

void Application::quit()
{
    runState().quitRequested = true;
}

std::pair<int, int> Application::boxed(int width, int height)
{
    // Whole pixels, never past the output.
    if (width * MIN_ASPECT.second < height * MIN_ASPECT.first) {
        return {width, std::max(1, width * MIN_ASPECT.second / MIN_ASPECT.first)};
    }
    if (width * MAX_ASPECT.second > height * MAX_ASPECT.first) {
        return {std::max(1, height * MAX_ASPECT.first / MAX_ASPECT.second), height};
    }
    return {width, height};
}

bool Application::isHeadless()
{
    const Context* context = Context::currentOrNull();
    const Loop* run = context ? context->find<Loop>() : nullptr;
    return run && run->headless;
}

bool Application::isReplayed()
{
    const Context* context = Context::currentOrNull();
    const Loop* run = context ? context->find<Loop>() : nullptr;
    return run && run->replayed;
}

std::string Application::version()
{
    return STICKFIGHT_VERSION;
}

std::string Application::identifier()
{
    return "org.stickfight.game";
}

std::string Application::platform()
{
#ifdef __ANDROID__
    return "Android";
#else
    return SDL_GetPlatform();
#endif
}
