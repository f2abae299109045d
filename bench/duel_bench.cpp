// How many times faster than real time a duel runs headless, without drawing: the whole game
// loop (fighters' steering, contacts, AI, autopilot, HUD updates). physics_bench compares the
// engine's physics step with bare Box2D's.

#include "Game.h"
#include "battle/Autopilot.h"
#include "battle/DuelManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Preferences.h"

#include <benchmark/benchmark.h>

#include <filesystem>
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

void BM_DuelThroughEngine(benchmark::State& state)
{
    Duel duel;
    double simulated = 0;
    for (auto _ : state) {
        const double before = duel.engine.gameTime();
        duel.engine.frame(FRAME);
        simulated += duel.engine.gameTime() - before;
    }
    // Game seconds per wall second; a new duel starts a few seconds after each one ends.
    state.counters["x real time"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DuelThroughEngine)->Unit(benchmark::kMicrosecond)->MinTime(2);

} // namespace

int main(int argc, char** argv)
{
    Log::setQuiet(true);
    Game::registerComponents();
    benchmark::Initialize(&argc, argv);
    std::printf("Goal: the duel runs at least 400 times faster than real time on one core.\n");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
