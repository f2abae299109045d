#include "engine/platform/Application.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputRecorder.h"
#include "engine/platform/InputReplay.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/UrlOpener.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/Graphics.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <memory>
#include <optional>

namespace {
bool quitRequested = false;
bool headlessRun = false;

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
    Preferences::retryCurrentPending(); // writes that found the store busy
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

bool running(const Engine& engine, const Application::Options& options)
{
    return !quitRequested && (!options.frames || engine.frameCount() < *options.frames);
}

int runHeadless(Engine& engine, const Application::Options& options)
{
    Screen::setSize(Screen::HEADLESS_WIDTH, Screen::HEADLESS_HEIGHT);
    while (running(engine, options)) {
        engine.frame(frameSeconds(engine, options, Application::HEADLESS_FRAME));
        afterFrame();
    }
    if (options.screenshot.empty()) {
        return 0;
    }
    OffscreenRenderer image(Screen::HEADLESS_WIDTH, Screen::HEADLESS_HEIGHT);
    if (!image.valid()) {
        return 1;
    }
    Graphics::drawFrame(engine, image.renderer());
    return saveScreenshot(image.renderer(), options.screenshot);
}

/// The screen is the renderer's output, which may differ from the window's size in points.
void updateScreenSize(SDL_Renderer* renderer)
{
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(renderer, &width, &height) == 0) {
        Screen::setSize(width, height);
    }
}

/// Window events that matter to the game: closing, resizing, going to or coming from the
/// background, and the developer's F1 (physics outlines).
void pollEvents(Engine& engine, SDL_Renderer* renderer, bool& paused, const Application::Options& options)
{
    // A replay stands in for the device: its input and app pauses come from the tape.
    const bool device = options.replay == nullptr;
    const auto setPaused = [&](bool value) {
        paused = value;
        if (device) {
            if (options.record) {
                options.record->appPaused(engine.frameCount(), value);
            }
            engine.setAppPaused(value);
        }
    };
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (device && Input::handleSdlEvent(event)) {
            continue;
        }
        if (event.type == SDL_QUIT) {
            quitRequested = true;
        } else if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F1 && !event.key.repeat) {
            DebugDraw::setShown(engine, !DebugDraw::shown(engine));
        } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            updateScreenSize(renderer);
        } else if (event.type == SDL_WINDOWEVENT) {
            const bool background = event.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                                    event.window.event == SDL_WINDOWEVENT_FOCUS_LOST;
            const bool foreground = event.window.event == SDL_WINDOWEVENT_RESTORED ||
                                    event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
            if ((background && !paused) || (foreground && paused)) {
                setPaused(background);
            }
        } else if (event.type == SDL_APP_WILLENTERBACKGROUND && !paused) {
            setPaused(true);
        } else if (event.type == SDL_APP_DIDENTERFOREGROUND && paused) {
            setPaused(false);
        }
    }
}

/// A window and its frames; the loop around `frame` is the caller's (a browser runs its own).
class WindowLoop {
public:
    WindowLoop(Engine& engine, const Application::Options& options) : engine_(engine), options_(options) {}

    /// Opens the window; false, with the reason logged, if it cannot.
    bool open()
    {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            Log::error(std::string("cannot open a window: ") + SDL_GetError() + " (try --headless)");
            return false;
        }
        window_ =
            SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             Application::WINDOW_WIDTH, Application::WINDOW_HEIGHT, SDL_WINDOW_RESIZABLE);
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
        Input::openPads();
        output_.emplace(renderer_);
        Renderer::setCurrent(&*output_);
        updateScreenSize(renderer_);
        engine_.setFrameRenderer([this] { Graphics::drawFrame(engine_, *output_); });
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
        pollEvents(engine_, renderer_, paused_, options_);
        const Uint64 now = SDL_GetPerformanceCounter();
        const double elapsed = static_cast<double>(now - last_) / frequency_;
        last_ = now;
        engine_.frame(frameSeconds(engine_, options_, elapsed));
        afterFrame();
        SDL_RenderPresent(renderer_);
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
        // Only what this opened: the audio device may still be open.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return status;
    }

private:
    Engine& engine_;
    Application::Options options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::optional<Renderer> output_;
    bool paused_ = false;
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
    quitRequested = false;
    headlessRun = options.headless;
    return options.headless ? runHeadless(engine, options) : runWindow(engine, options);
}

void Application::quit()
{
    quitRequested = true;
}

bool Application::isHeadless()
{
    return headlessRun;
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
