// Cost of drawing one battle-sized frame at 1280x720, against the 16.7 ms of a 60 Hz frame.
//
// The frame: the physics sandbox's four ragdolls (seven sprites each, two of them recoloured)
// in their arena, after two seconds of fighting so the parts are turned every which way, and a
// HUD-like overlay of 30 textured quads and 4 rectangles. It is drawn by the headless software
// renderer into an image in memory and, when a display exists, by the window's renderer
// (presented without vsync).

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Graphics.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "screens/Sandbox.h"
#include "screens/ScreenComponents.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {
constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;
constexpr double BUDGET_MS = 1000.0 / 60;
constexpr int WARM_UP_FRAMES = 120;

/// Stands in for a battle HUD: pictures in rows along the top and in the corners, and health bars.
class Hud final : public Overlay {
public:
    Hud()
    {
        for (const char* path : {"Pictures/panel", "Pictures/disc", "Pictures/ring", "Pictures/head_round"}) {
            sprites_.push_back(Sprite::load(path));
        }
    }
    [[nodiscard]] int overlayOrder() const override { return 0; }
    void drawOverlay(Renderer& renderer) override
    {
        for (int i = 0; i < 30; ++i) {
            const auto& sprite = sprites_[static_cast<std::size_t>(i) % sprites_.size()];
            if (!sprite) {
                continue;
            }
            const auto source = sprite->source();
            const Vec2 at = i < 20 ? Vec2{60.0f + 58 * i, 40} : Vec2{80.0f + 112 * (i - 20), 660};
            const Vec2 size = i % 3 == 0 ? Vec2{96, 48} : Vec2{48, 48};
            renderer.drawTexture(*sprite->texture(), source.data(), at, size, 0, {1, 1, 1, 0.85f});
        }
        for (int i = 0; i < 4; ++i) {
            renderer.fillRect(40.0f + 310 * i, 90, 280, 16, {0.1f, 0.1f, 0.1f, 0.7f});
            renderer.fillRect(42.0f + 310 * i, 92, 200, 12, {0.9f, 0.2f, 0.2f, 1});
        }
    }

private:
    std::vector<std::shared_ptr<const Sprite>> sprites_;
};

/// The sandbox scene after its warm-up, with the HUD registered.
struct Battle {
    Engine engine;
    Hud hud;
    Battle()
    {
        registerScreenComponents(ComponentRegistry::instance());
        engine.scenes().registerScene(Sandbox::SCENE_NAME, Sandbox::build);
        engine.scenes().loadSceneNow(Sandbox::SCENE_NAME);
        for (int i = 0; i < WARM_UP_FRAMES; ++i) {
            engine.frame(1.0 / 60);
        }
        Renderer::addOverlay(engine, &hud);
    }
    ~Battle() { Renderer::removeOverlay(engine, &hud); }
    Battle(const Battle&) = delete;
    Battle& operator=(const Battle&) = delete;
};

/// Milliseconds per frame of each case's last (measured) run, for the summary.
std::map<std::string, double>& results()
{
    static std::map<std::string, double> measured;
    return measured;
}

/// Draws frames into `renderer` and hands each to `finish` (flush or present) until told to stop.
template <class Finish>
void drawFrames(benchmark::State& state, const std::string& name, Renderer& renderer, Finish finish)
{
    Battle battle;
    Screen::setSize(renderer.width(), renderer.height());
    int sprites = 0;
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        Graphics::drawFrame(battle.engine, renderer);
        finish();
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
} // namespace

int main(int argc, char** argv)
{
    Log::setQuiet(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("frame/headless_software_1280x720", softwareFrame)
        ->Unit(benchmark::kMillisecond);
    const bool display = displayAvailable();
    if (display) {
        benchmark::RegisterBenchmark("frame/window_1280x720", windowFrame)->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nOne battle-sized frame at %dx%d (budget %.1f ms at 60 Hz):\n", WIDTH, HEIGHT, BUDGET_MS);
    for (const auto& [name, ms] : results()) {
        std::printf("  %-40s %7.3f ms/frame  %s (%.0f%% of the budget)\n", name.c_str(), ms,
                    ms <= BUDGET_MS ? "within" : "OVER", 100 * ms / BUDGET_MS);
    }
    if (!display) {
        std::printf("  window renderer: skipped (no display: set DISPLAY or SDL_VIDEODRIVER)\n");
    }
    if (display) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    return 0;
}
