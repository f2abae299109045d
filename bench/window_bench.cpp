// Cost of drawing the screens a player meets, in a window, with the renderer a window uses: the home
// screen, the fighters (the shop), the level list and a level battle (`--level 29`: five enemies, the
// HUD and the arena's background, a few seconds into the fight under the autopilot). SDL picks the
// renderer as it does for the game: SDL_RENDER_DRIVER=software or opengl chooses one.
//
// A frame is what the window's loop draws: the world's sprites, the canvases over them, and the
// present. Between drawn frames the scene plays on (not counted), so the battle draws a moving fight.
// Each screen plays on for twice --frames frames: first drawing every frame, which gives what a drawn
// frame costs (`cpu_ms`, `wall_ms`); then as a window plays it, drawing only the frames that could
// show something new (`FrameChanges`), which gives how many frames it draws and what its drawing
// costs a frame on average (`drawn`, `window_cpu_ms`). CPU time is the process's (with the threads a GL
// driver such as llvmpipe rasterises in). For instructions, count `drawWindowFrame` alone, over both
// plays (divide by `drawn` plus `frames`):
//
//   valgrind --tool=callgrind --toggle-collect='*drawWindowFrame*' build/window_bench --scene Start --frames
//   10
//
// scripts/window-bench runs both renderers under Xvfb and prints the medians and instruction counts.

#include "Game.h"
#include "SceneRun.h"
#include "battle/ConstantsScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/FrameChanges.h"
#include "engine/render/Graphics.h"
#include "engine/render/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {
constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;
/// The first level (from 0) that fields five enemies.
constexpr int LEVEL = 29;
/// Frames played before drawing: a menu's entrance; the battle's start, countdown and some fighting.
constexpr int MENU_WARM_UP = 120;
constexpr int BATTLE_WARM_UP = 700;

struct Case {
    std::string scene;
    int warmUp;
};

/// Seconds of CPU the whole process has used, every thread.
double processSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

/// One frame as a window draws it. Not inlined, so callgrind can count it alone.
[[gnu::noinline]] void drawWindowFrame(Engine& engine, Renderer& renderer)
{
    Graphics::drawFrame(engine, renderer);
    SDL_RenderPresent(renderer.sdl());
}

/// Pixels of the frame drawn now that differ with and without the canvases' layers (see
/// `Renderer::keepsLayers`), each way drawn three times and the last counted: a layer is made from
/// the second frame. (A picture that a screen shows at more sizes than are kept scaled may still
/// round a pixel apart from one frame to the next, layers or not.)
long layerPixelsDiffering(Engine& engine, Renderer& renderer)
{
    const auto draw = [&](bool layers) {
        renderer.setLayers(layers);
        for (int i = 0; i < 3; ++i) {
            Graphics::drawFrame(engine, renderer);
        }
        return renderer.readPixels();
    };
    const std::vector<std::uint8_t> whole = draw(false);
    const std::vector<std::uint8_t> layered = draw(true);
    if (whole.size() != layered.size() || whole.empty()) {
        return -1;
    }
    long differing = 0;
    for (std::size_t i = 0; i + 3 < whole.size(); i += 4) {
        differing +=
            whole[i] != layered[i] || whole[i + 1] != layered[i + 1] || whole[i + 2] != layered[i + 2];
    }
    return differing;
}

void measure(const Case& c, int frames, bool checkLayers, Renderer& renderer, const char* rendererName)
{
    const SceneRun run("window-bench", c.scene, LEVEL,
                       c.scene == Constants::Scene::SCENE_BATTLE_ONE_LEVEL_GAINT, c.warmUp, WIDTH, HEIGHT);
    // Not counted: the first frame decodes the pictures and makes their textures, the second keeps
    // the scaled copies of those shown at the same size again.
    for (int i = 0; i < 2; ++i) {
        Graphics::drawFrame(*run.engine, renderer);
        SDL_RenderPresent(renderer.sdl());
    }
    if (checkLayers) {
        std::printf("window_bench renderer=%s scene=%s layer_pixels_differing=%ld\n", rendererName,
                    c.scene.c_str(), layerPixelsDiffering(*run.engine, renderer));
    }
    // Every frame drawn: what a frame that changed costs.
    double cpu = 0;
    double wall = 0;
    for (int i = 0; i < frames; ++i) {
        SDL_PumpEvents();
        run.engine->frame(1.0 / 60);
        const double before = processSeconds();
        const auto start = std::chrono::steady_clock::now();
        drawWindowFrame(*run.engine, renderer);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu += processSeconds() - before;
    }
    // As a window plays it: a frame is drawn when it could show something new.
    FrameChanges changes;
    changes.noteDrawn(*run.engine);
    int drawn = 0;
    double windowCpu = 0;
    for (int i = 0; i < frames; ++i) {
        SDL_PumpEvents();
        run.engine->frame(1.0 / 60);
        const double before = processSeconds();
        if (changes.changed(*run.engine)) {
            changes.noteDrawn(*run.engine);
            drawWindowFrame(*run.engine, renderer);
            ++drawn;
        }
        windowCpu += processSeconds() - before;
    }
    std::printf("window_bench renderer=%s scene=%s frames=%d cpu_ms=%.3f wall_ms=%.3f sprites=%d drawn=%d "
                "window_cpu_ms=%.3f\n",
                rendererName, c.scene.c_str(), frames, 1000 * cpu / frames, 1000 * wall / frames,
                Graphics::spritesDrawn(), drawn, 1000 * windowCpu / frames);
    std::fflush(stdout);
}

[[noreturn]] void usage(const char* why)
{
    std::fprintf(stderr,
                 "window_bench: %s\nusage: window_bench [--scene NAME]... [--frames N] [--warm-up N] "
                 "[--check-layers]\n"
                 "  scenes: Start, CharacterSelect, LevelSelect, OneLevel_gaint (default: all four)\n",
                 why);
    std::exit(2);
}
} // namespace

int main(int argc, char** argv)
{
    Log::setQuiet(true);
    std::vector<Case> cases;
    int frames = 60;
    int warmUp = -1;
    bool checkLayers = false;
    for (int i = 1; i < argc; ++i) {
        const auto number = [&]() {
            if (i + 1 >= argc) {
                usage("a number is missing");
            }
            const long value = std::strtol(argv[++i], nullptr, 10);
            if (value < 0 || value > 100000) {
                usage("a number is out of range");
            }
            return static_cast<int>(value);
        };
        if (std::strcmp(argv[i], "--scene") == 0 && i + 1 < argc) {
            const std::string scene = argv[++i];
            cases.push_back({scene, scene == Constants::Scene::SCENE_BATTLE_ONE_LEVEL_GAINT ? BATTLE_WARM_UP
                                                                                            : MENU_WARM_UP});
        } else if (std::strcmp(argv[i], "--frames") == 0) {
            frames = std::max(1, number());
        } else if (std::strcmp(argv[i], "--warm-up") == 0) {
            warmUp = number();
        } else if (std::strcmp(argv[i], "--check-layers") == 0) {
            checkLayers = true;
        } else {
            usage("unknown option");
        }
    }
    if (cases.empty()) {
        for (std::string_view scene :
             {Constants::Scene::SCENE_HOME, Constants::Scene::SCENE_CHARACTER_SELECT,
              Constants::Scene::SCENE_LEVEL_SELECT, Constants::Scene::SCENE_BATTLE_ONE_LEVEL_GAINT}) {
            cases.push_back({std::string(scene), scene == Constants::Scene::SCENE_BATTLE_ONE_LEVEL_GAINT
                                                     ? BATTLE_WARM_UP
                                                     : MENU_WARM_UP});
        }
    }
    if (warmUp >= 0) {
        for (Case& c : cases) {
            c.warmUp = warmUp;
        }
    }

    Game::registerComponents();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "window_bench: no display: %s\n", SDL_GetError());
        return 1;
    }
    // As the game opens its window (without vsync: the frame's own cost is measured).
    SDL_Window* window =
        SDL_CreateWindow("window_bench", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, WIDTH, HEIGHT, 0);
    Renderer::prepareWindow();
    SDL_Renderer* sdl = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!sdl && window) {
        sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!sdl) {
        std::fprintf(stderr, "window_bench: no window renderer: %s\n", SDL_GetError());
        if (window) {
            SDL_DestroyWindow(window);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return 1;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdl, &info);
    {
        Renderer renderer(sdl);
        for (const Case& c : cases) {
            measure(c, frames, checkLayers, renderer, info.name ? info.name : "unknown");
        }
    }
    Renderer::releaseSdl(sdl);
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return 0;
}
