/*
 * Drives the engine's frames until a quit request or the frame limit, either in an SDL window or
 * without one. `run` resets the quit flag, records the mode and enters one of two loops; both test
 * the flag and the limit before each frame, so a quit lets the current frame finish. The window
 * loop offers SDL events to the input first, turns the rest into quit or pause, runs a frame for
 * the time measured since the last one and presents it.
 */
#include "engine/Application.h"

#include "engine/DebugDraw.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"

#include <SDL.h>

namespace {
// Set by `quit` and by SDL_QUIT. `run` clears it as it starts, so a quit asked for before that is
// lost.
bool quitRequested = false;
bool headlessRun = false;

int runHeadless(Engine& engine, const Application::Options& options)
{
    // The limit is compared with the engine's own frame count, not with a count of this loop's
    // passes.
    while (!quitRequested && (!options.frames || engine.frameCount() < *options.frames)) {
        engine.frame(Application::HEADLESS_FRAME);
    }
    return 0;
}

/// Window events that matter to the game: closing, and going to or coming from the background.
void pollEvents(Engine& engine, bool& paused)
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // An event the input takes never reaches the checks below.
        if (Input::handleSdlEvent(event)) {
            continue;
        }
        if (event.type == SDL_QUIT) {
            quitRequested = true;
        } else if (event.type == SDL_WINDOWEVENT) {
            const bool background = event.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                                    event.window.event == SDL_WINDOWEVENT_FOCUS_LOST;
            const bool foreground = event.window.event == SDL_WINDOWEVENT_RESTORED ||
                                    event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
            // Minimizing can bring both a focus loss and a minimize event; comparing with `paused`
            // tells the engine once per change. Past this test `background` alone is the new
            // state.
            if ((background && !paused) || (foreground && paused)) {
                paused = background;
                engine.setAppPaused(paused);
            }
        } else if (event.type == SDL_APP_WILLENTERBACKGROUND && !paused) {
            paused = true;
            engine.setAppPaused(true);
        } else if (event.type == SDL_APP_DIDENTERFOREGROUND && paused) {
            paused = false;
            engine.setAppPaused(false);
        }
    }
}

int runWindow(Engine& engine, const Application::Options& options)
{
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::error(std::string("cannot open a window: ") + SDL_GetError() + " (try --headless)");
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          1280, 720, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (window && !renderer) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    // A window that failed to open ends here too, since no renderer was made for it.
    if (!renderer) {
        Log::error(std::string("cannot open a window: ") + SDL_GetError() + " (try --headless)");
        if (window) {
            SDL_DestroyWindow(window);
        }
        SDL_Quit();
        return 1;
    }

    // The callback holds `renderer` by reference, so it must be removed before the renderer is
    // destroyed and this function returns.
    engine.setFrameRenderer([&] {
        SDL_SetRenderDrawColor(renderer, 24, 28, 38, 255);
        SDL_RenderClear(renderer);
        DebugDraw::draw(renderer, engine.physics(), {0, 0}, 6);
    });

    bool paused = false;
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    while (!quitRequested && (!options.frames || engine.frameCount() < *options.frames)) {
        pollEvents(engine, paused);
        const Uint64 now = SDL_GetPerformanceCounter();
        const double elapsed = static_cast<double>(now - last) / frequency;
        last = now;
        engine.frame(elapsed);
        SDL_RenderPresent(renderer);

        // Without vsync, sleep off what is left of the frame.
        const double budget = 1.0 / std::max(1, engine.targetFrameRate());
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
        // At a target of 60 the budget is 16.67 ms: a frame that took 5 ms sleeps 11 ms (11.67 cut
        // to whole ms), while one that took 15 ms is within the 2 ms margin and does not sleep.
        if (spent < budget - 0.002) {
            SDL_Delay(static_cast<Uint32>((budget - spent) * 1000));
        }
    }
    engine.setFrameRenderer({});
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
} // namespace

int Application::run(Engine& engine, const Options& options)
{
    quitRequested = false;
    headlessRun = options.headless;
    return options.headless ? runHeadless(engine, options) : runWindow(engine, options);
}

void Application::quit() { quitRequested = true; }

bool Application::isHeadless() { return headlessRun; }

std::string Application::version() { return STICKFIGHT_VERSION; }

std::string Application::identifier() { return "org.stickfight.game"; }

std::string Application::platform()
{
#ifdef __ANDROID__
    return "Android";
#else
    return SDL_GetPlatform();
#endif
}
