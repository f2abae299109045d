// Cost of drawing one level-battle frame at 1280x720, against the 8 ms the software renderer may take
// and the 16.7 ms of a 60 Hz frame.
//
// The frame: the level battle scene (`OneLevel_gaint`) at a level with five enemies, its HUD and
// background, a few seconds into the fight with the autopilot steering the player, so the fighters
// are turned every which way. It is drawn by the headless software renderer into an image in memory
// (the `--screenshot` path and any machine without GL) and, when a display exists, by the window's
// renderer (presented without vsync).
//
// `--frames N` draws exactly N frames a case instead of timing until the figure settles (for
// instruction counts: `valgrind --tool=callgrind --toggle-collect='*drawBattleFrame*'`).

#include "Game.h"
#include "SceneRun.h"
#include "battle/OneLevelMode.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Graphics.h"
#include "engine/render/Renderer.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace {
constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;
constexpr double GOAL_MS = 8;
constexpr double BUDGET_MS = 1000.0 / 60;
/// The first level (from 0) that fields five enemies.
constexpr int LEVEL = 29;
/// Frames played before drawing: the start, the 3-2-1 countdown and about five seconds of fighting.
constexpr int WARM_UP_FRAMES = 700;

std::optional<benchmark::IterationCount> fixedFrames;

/// Milliseconds per frame of each case's last (measured) run, for the summary.
std::map<std::string, double>& results()
{
    static std::map<std::string, double> measured;
    return measured;
}

/// One frame: drawn, then flushed or presented by `finish`. Not inlined, so callgrind can count it alone.
[[gnu::noinline]] void drawBattleFrame(Engine& engine, Renderer& renderer,
                                       const std::function<void()>& finish)
{
    Graphics::drawFrame(engine, renderer);
    finish();
}

/// Draws frames into `renderer` and hands each to `finish` until told to stop.
void drawFrames(benchmark::State& state, const std::string& name, Renderer& renderer,
                const std::function<void()>& finish)
{
    // The level battle after its warm-up, on the renderer's screen.
    const SceneRun battle("render-bench", OneLevelMode::getSceneName(), LEVEL, true, WARM_UP_FRAMES,
                          renderer.width(), renderer.height());
    // Not counted: the first frame decodes the pictures and makes their textures.
    Graphics::drawFrame(*battle.engine, renderer);
    finish();
    int sprites = 0;
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        drawBattleFrame(*battle.engine, renderer, finish);
        sprites = Graphics::spritesDrawn();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    const double ms = state.iterations() > 0 ? seconds * 1000 / static_cast<double>(state.iterations()) : 0;
    state.counters["ms_per_frame"] = ms;
    state.counters["sprites"] = sprites;
    results()[name] = ms;
}

void softwareFrame(benchmark::State& state)
{
    OffscreenRenderer image(WIDTH, HEIGHT);
    if (!image.valid()) {
        state.SkipWithError("no software renderer");
        return;
    }
    // The software renderer queues commands until a flush; flushing makes it draw the frame.
    drawFrames(state, "headless software renderer", image.renderer(),
               [&] { SDL_RenderFlush(image.renderer().sdl()); });
}

bool displayAvailable()
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool named =
        (driver && *driver && std::string(driver) != "dummy" && std::string(driver) != "offscreen") ||
        (display && *display) || (wayland && *wayland);
    return named && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

void windowFrame(benchmark::State& state)
{
    SDL_Window* window =
        SDL_CreateWindow("render_bench", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, WIDTH, HEIGHT, 0);
    SDL_Renderer* sdl = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!sdl && window) {
        sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!sdl) {
        state.SkipWithError((std::string("no window renderer: ") + SDL_GetError()).c_str());
        if (window) {
            SDL_DestroyWindow(window);
        }
        return;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdl, &info);
    state.SetLabel(info.name ? info.name : "?");
    {
        Renderer renderer(sdl);
        drawFrames(state, std::string("window renderer (") + (info.name ? info.name : "?") + ")", renderer,
                   [&] {
                       SDL_PumpEvents();
                       SDL_RenderPresent(sdl);
                   });
    }
    Renderer::releaseSdl(sdl);
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
}

/// Takes `--frames N` out of the arguments (the rest go to Google Benchmark).
void readFrames(int& argc, char** argv)
{
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            const long frames = std::strtol(argv[++i], nullptr, 10);
            if (frames > 0) {
                fixedFrames = frames;
            }
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
}

void registerCase(const char* name, void (*run)(benchmark::State&))
{
    auto* bench = benchmark::RegisterBenchmark(name, run)->Unit(benchmark::kMillisecond);
    if (fixedFrames) {
        bench->Iterations(*fixedFrames);
    }
}
} // namespace

int main(int argc, char** argv)
{
    Log::setQuiet(true);
    readFrames(argc, argv);
    benchmark::Initialize(&argc, argv);
    Game::registerComponents();
    registerCase("frame/headless_software_1280x720", softwareFrame);
    const bool display = displayAvailable();
    if (display) {
        registerCase("frame/window_1280x720", windowFrame);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf(
        "\nOne level-battle frame (--level %d, five enemies) at %dx%d (goal %.0f ms in software, %.1f ms "
        "at 60 Hz):\n",
        LEVEL, WIDTH, HEIGHT, GOAL_MS, BUDGET_MS);
    for (const auto& [name, ms] : results()) {
        std::printf("  %-40s %7.3f ms/frame  (%.0f%% of the 60 Hz budget)\n", name.c_str(), ms,
                    100 * ms / BUDGET_MS);
    }
    if (!display) {
        std::printf("  window renderer: skipped (no display: set DISPLAY or SDL_VIDEODRIVER)\n");
    }
    if (display) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    return 0;
}
