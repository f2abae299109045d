// How many times faster than real time a duel runs headless, without drawing: the whole game
// loop (fighters' steering, contacts, AI, autopilot, HUD updates). Side by side, the duel's world
// is copied into bare Box2D now and then and stepped as often as the engine stepped it meanwhile:
// the whole frame's cost against the physics it contains. physics_bench compares the engine's
// physics step with bare Box2D's.

#include "BareWorld.h"
#include "Game.h"
#include "battle/Autopilot.h"
#include "battle/DuelManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Preferences.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include <unistd.h>

namespace {
constexpr double FRAME = 1.0 / 60.0;

/// A fresh duel under the autopilot, on a throwaway profile.
struct Duel {
    std::filesystem::path profile = std::filesystem::temp_directory_path() /
                                    ("stickfight-duel-bench-" + std::to_string(getpid()) + ".db");
    Preferences preferences{profile};
    Engine engine;

    Duel()
    {
        Preferences::setCurrent(&preferences);
        Random::seed(7);
        Autopilot::requested = true;
        Game::registerScenes(engine);
        engine.scenes().loadSceneNow(DuelManager::SCENE_NAME);
    }
    ~Duel()
    {
        Preferences::setCurrent(nullptr);
        std::filesystem::remove(profile);
    }
};

/// Frames between two copies of the world into bare Box2D.
constexpr int CHUNK_FRAMES = 60;

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_DuelThroughEngine(benchmark::State& state)
{
    Duel duel;
    double simulated = 0;
    double engineSeconds = 0; ///< the frames, as timed here
    double bareSeconds = 0;   ///< the same steps in bare Box2D
    std::optional<BareWorld> bare;
    long chunkStartStep = 0;
    int framesInChunk = 0;
    // Steps the copy as often as the engine stepped since it was made.
    const auto stepBare = [&] {
        const long steps = duel.engine.physicsStepCount() - chunkStartStep;
        const auto start = std::chrono::steady_clock::now();
        for (long i = 0; i < steps; ++i) {
            bare->step();
        }
        bareSeconds += secondsSince(start);
    };
    for (auto _ : state) {
        if (framesInChunk == CHUNK_FRAMES || !bare) {
            state.PauseTiming();
            if (bare) {
                stepBare();
            }
            bare.emplace(duel.engine);
            chunkStartStep = duel.engine.physicsStepCount();
            framesInChunk = 0;
            state.ResumeTiming();
        }
        const double before = duel.engine.gameTime();
        const auto start = std::chrono::steady_clock::now();
        duel.engine.frame(FRAME);
        engineSeconds += secondsSince(start);
        simulated += duel.engine.gameTime() - before;
        ++framesInChunk;
    }
    stepBare();
    // Game seconds per wall second; a new duel starts a few seconds after each one ends.
    state.counters["x real time"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    // The whole frame's cost as a multiple of the bare Box2D steps it contains.
    state.counters["frame / bare step"] = bareSeconds > 0 ? engineSeconds / bareSeconds : 0;
}
BENCHMARK(BM_DuelThroughEngine)->Unit(benchmark::kMicrosecond)->MinTime(2);

} // namespace

int main(int argc, char** argv)
{
    Log::setQuiet(true);
    Game::registerComponents();
    benchmark::Initialize(&argc, argv);
    std::printf("Goal: the duel runs at least 600 times faster than real time on one core, and a frame costs "
                "at most 1.5 times (stretch: 1.25) the bare Box2D steps it contains.\n");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
