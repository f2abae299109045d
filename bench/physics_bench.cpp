// Cost of a physics step through the engine against bare Box2D stepping the same world.
//
// The engine side runs the physics sandbox: four ragdolls whose components push them into
// each other every step and receive their contacts. The bare side copies that world body for
// body into a plain b2World and applies the same pushes directly.

#include "BareWorld.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "screens/Sandbox.h"
#include "screens/SandboxBrawler.h"
#include "screens/SandboxPart.h"
#include "screens/ScreenComponents.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

namespace {
constexpr int WARM_UP_STEPS = 150;
/// Both sides run this many steps from the same warmed-up state, so they do the same work.
constexpr int MEASURED_STEPS = 3000;

struct Sandbox4 {
    Engine engine;
    Sandbox4()
    {
        registerScreenComponents(ComponentRegistry::instance());
        engine.scenes().registerScene(Sandbox::SCENE_NAME, Sandbox::build);
        engine.scenes().loadSceneNow(Sandbox::SCENE_NAME);
    }
    /// One frame of exactly one physics step.
    void step() { engine.frame(Engine::FIXED_STEP); }
};

/// The sandbox's world copied into bare Box2D, with the pushes of its brawlers applied directly.
struct BareSandbox {
    BareWorld bare;
    struct Brawler {
        b2Body* root;
        b2Body* weapon;
    };
    std::vector<Brawler> brawlers;
    float time;

    explicit BareSandbox(Engine& engine) : bare(engine), time(static_cast<float>(engine.gameTime()))
    {
        for (SandboxBrawler* brawler : engine.componentsOfType<SandboxBrawler>()) {
            brawlers.push_back({bare.copyOf(brawler->gameObject().body()->box2dBody()),
                                bare.copyOf(brawler->weapon->box2dBody())});
        }
    }

    void step()
    {
        time += static_cast<float>(Engine::FIXED_STEP);
        for (const Brawler& me : brawlers) {
            const Brawler* nearest = nullptr;
            float best = 0;
            for (const Brawler& other : brawlers) {
                const float d = (other.root->GetPosition() - me.root->GetPosition()).LengthSquared();
                if (&other != &me && (!nearest || d < best)) {
                    nearest = &other;
                    best = d;
                }
            }
            b2Vec2 toTarget = nearest->root->GetPosition() - me.root->GetPosition();
            toTarget.Normalize();
            me.root->ApplyForceToCenter(28 * toTarget, true);
            const b2Vec2 across{-toTarget.y, toTarget.x};
            const float phase = std::sin(time * 4.0f + me.root->GetPosition().x);
            me.weapon->ApplyForceToCenter(9 * (0.5f * toTarget + phase * across), true);
            b2Vec2 v = me.root->GetLinearVelocity();
            if (v.Length() > 6) {
                v.Normalize();
                me.root->SetLinearVelocity(6 * v);
            }
        }
        bare.step();
    }
};

void BM_EngineStep(benchmark::State& state)
{
    Sandbox4 sandbox;
    for (int i = 0; i < WARM_UP_STEPS; ++i) {
        sandbox.step();
    }
    const long contactsBefore = SandboxPart::contacts();
    for (auto _ : state) {
        sandbox.step();
    }
    state.counters["contacts/step"] =
        benchmark::Counter(static_cast<double>(SandboxPart::contacts() - contactsBefore) /
                           static_cast<double>(state.iterations()));
}
BENCHMARK(BM_EngineStep)->Iterations(MEASURED_STEPS)->Repetitions(7)->ReportAggregatesOnly(true);

void BM_BareBox2DStep(benchmark::State& state)
{
    Sandbox4 sandbox;
    for (int i = 0; i < WARM_UP_STEPS; ++i) {
        sandbox.step();
    }
    BareSandbox bare(sandbox.engine);
    for (auto _ : state) {
        bare.step();
    }
}
BENCHMARK(BM_BareBox2DStep)->Iterations(MEASURED_STEPS)->Repetitions(7)->ReportAggregatesOnly(true);

/// Prints the engine's cost per step as a multiple of bare Box2D's at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.aggregate_name == "median") {
                perStep_[run.run_name.function_name] = run.GetAdjustedCPUTime();
            }
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const double engine = perStep_["BM_EngineStep"];
        const double bare = perStep_["BM_BareBox2DStep"];
        if (engine > 0 && bare > 0) {
            std::printf("\nengine / bare Box2D per physics step: %.2f (goal: at most 1.30)\n", engine / bare);
        }
    }

private:
    std::map<std::string, double> perStep_;
};
} // namespace

int main(int argc, char** argv)
{
    Log::setQuiet(true);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
