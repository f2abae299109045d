// How many times faster than real time a duel runs headless, without drawing: the whole game
// loop (fighters' steering, contacts, AI, autopilot, HUD updates). Side by side, the duel's world
// is copied into bare Box2D now and then and stepped as the engine steps it: the whole frame's
// cost against the physics it contains. physics_bench compares the engine's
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

#include <cstdio>
#include <filesystem>
#include <string>

#include <time.h>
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
        Autopilot::requests().player1 = true;
        Game::registerScenes(engine);
        engine.scenes().loadSceneNow(DuelManager::SCENE_NAME);
    }
    ~Duel() { std::filesystem::remove(profile); }
};

/// Every this many frames, the world is copied into bare Box2D and the copy takes as many steps as
/// the engine took in that frame.
constexpr int SAMPLE_EVERY = 8;

/// CPU seconds this thread has run, as the benchmark counts them.
double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void BM_DuelThroughEngine(benchmark::State& state)
{
    Duel duel;
    double simulated = 0;
    double engineSeconds = 0; ///< all frames
    long engineSteps = 0;
    double bareSeconds = 0; ///< the sampled steps in bare Box2D
    long bareSteps = 0;
    long frames = 0;
    for (auto _ : state) {
        const double before = duel.engine.gameTime();
        const long stepsBefore = duel.engine.physicsStepCount();
        const double start = threadSeconds();
        duel.engine.frame(FRAME);
        engineSeconds += threadSeconds() - start;
        simulated += duel.engine.gameTime() - before;
        const long steps = duel.engine.physicsStepCount() - stepsBefore;
        engineSteps += steps;
        if (++frames % SAMPLE_EVERY != 0 || steps == 0) {
            continue;
        }
        state.PauseTiming();
        // The copy's first step makes its contacts and warms the solver up, as the engine's world
        // already is; the steps after it cost what the engine's next ones do.
        BareWorld bare(duel.engine);
        bare.step();
        const double bareStart = threadSeconds();
        for (long i = 0; i < steps; ++i) {
            bare.step();
        }
        bareSeconds += threadSeconds() - bareStart;
        bareSteps += steps;
        state.ResumeTiming();
    }
    // Game seconds per wall second; a new duel starts a few seconds after each one ends.
    state.counters["x real time"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    // The whole frame's cost as a multiple of the bare Box2D steps it contains.
    if (engineSteps > 0 && bareSteps > 0 && bareSeconds > 0) {
        state.counters["frame / bare step"] = (engineSeconds / static_cast<double>(engineSteps)) /
                                              (bareSeconds / static_cast<double>(bareSteps));
    }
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
