#include "Game.h"

#include "battle/Autopilot.h"
#include "battle/BalanceReport.h"
#include "battle/CameraResize.h"
#include "battle/CameraSizeControl.h"
#include "battle/CountDown.h"
#include "battle/DragSteering.h"
#include "battle/DuelManager.h"
#include "battle/FollowTarget.h"
#include "battle/GaintGameManager.h"
#include "battle/GaintManGenManager.h"
#include "battle/OneLevelMode.h"
#include "battle/OneLevelScene.h"
#include "battle/TimeCount.h"
#include "battle/Timer1.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Application.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/Files.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Report.h"
#include "fight/Body.h"
#include "fight/BodyAttack.h"
#include "fight/BodyKick.h"
#include "fight/CoinAdd.h"
#include "fight/FightCollider.h"
#include "fight/Head.h"
#include "fight/HeadKick.h"
#include "fight/ManAI.h"
#include "fight/ManPlayer.h"
#include "fight/Recolor.h"
#include "fight/WeaponAttack.h"
#include "fight/WeaponBody.h"
#include "screens/Gallery.h"
#include "screens/Sandbox.h"
#include "screens/SandboxBrawler.h"
#include "screens/SandboxPart.h"
#include "widgets/BaseImage.h"
#include "widgets/CircleImage.h"
#include "widgets/ScrollCircle.h"

#include <cstdio>
#include <filesystem>

#include <unistd.h>

void Game::registerComponents()
{
    ComponentRegistry& registry = ComponentRegistry::instance();
    registry.add<SandboxBrawler>("SandboxBrawler");
    registry.add<SandboxPart>("SandboxPart");
    registry.add<BaseImage>("BaseImage");
    registry.add<CircleImage>("CircleImage");
    registry.add<ScrollCircle>("ScrollCircle");

    registry.add<ManPlayer>("ManPlayer");
    registry.add<ManAI>("ManAI");
    registry.add<FightCollider>("FightCollider");
    registry.add<Head>("Head");
    registry.add<Body>("Body");
    registry.add<BodyAttack>("BodyAttack");
    registry.add<WeaponAttack>("WeaponAttack");
    registry.add<WeaponBody>("WeaponBody");
    registry.add<HeadKick>("HeadKick");
    registry.add<BodyKick>("BodyKick");
    registry.add<Recolor>("Recolor");
    registry.add<CoinAdd>("CoinAdd");

    registry.add<CameraResize>("CameraResize");
    registry.add<CameraSizeControl>("CameraSizeControl");
    registry.add<FollowTarget>("FollowTarget");
    registry.add<DragSteering>("DragSteering");
    registry.add<Autopilot>("Autopilot");
    registry.add<GaintManGenManager>("GaintManGenManager");
    registry.add<GaintGameManager>("GaintGameManager");
    registry.add<Timer1>("Timer1");
    registry.add<TimeCount>("TimeCount");
    registry.add<CountDown>("CountDown");
}

void Game::registerScenes(Engine& engine)
{
    engine.scenes().registerScene(Sandbox::SCENE_NAME, Sandbox::build);
    engine.scenes().registerScene(Gallery::SCENE_NAME, Gallery::build);
    engine.scenes().registerScene(DuelManager::SCENE_NAME, DuelManager::build);
    engine.scenes().registerScene(OneLevelMode::getSceneName(), OneLevelScene::build);
}

int Game::playBalance(const std::string& range, int runs)
{
    int first = 0;
    int last = 0;
    char rest = 0;
    if (std::sscanf(range.c_str(), "%d-%d%c", &first, &last, &rest) != 2 || first < 1 || last < first) {
        std::fprintf(stderr,
                     "stickfight: --balance: expected FIRST-LAST with 1 <= FIRST <= LAST, got \"%s\"\n",
                     range.c_str());
        return 2;
    }
    registerComponents();
    const auto results = BalanceReport::play(
        first, last, runs,
        [](Engine& engine) {
            registerScenes(engine);
            Autopilot::requested = true;
        },
        std::filesystem::temp_directory_path() / ("stickfight-balance-" + std::to_string(getpid())));
    const bool written =
        BalanceReport::writeCsv(results, "balance.csv") && BalanceReport::writeChart(results, "balance.png");
    std::printf("%s balance.csv and balance.png\n", written ? "wrote" : "could not write");
    return written ? 0 : 1;
}

int Game::main(int argc, const char* const* argv)
{
    bool headless = false;
    std::optional<std::string> scene;
    std::optional<long long> frames;
    std::optional<long long> seed;
    std::optional<std::string> dataDir;
    std::optional<std::string> reportFile;
    std::optional<std::string> screenshot;
    bool autoplay = false;
    std::optional<long long> level;
    std::optional<std::string> balance;
    std::optional<long long> runs;

    CommandLine cli("stickfight", "A ragdoll stick-figure fighting game.");
    cli.flag("--headless", "run without a window or sound, on a virtual clock of 1/60 s per frame", headless);
    cli.text("--scene", "NAME", std::string("start in scene NAME (default: ") + DEFAULT_SCENE + ")", scene);
    cli.integer("--frames", "N", "quit after N frames", frames, 1, 1'000'000'000);
    cli.integer("--seed", "N", "seed every random draw with N", seed, 0, 4'294'967'295LL);
    cli.text("--data-dir", "DIR", "keep progress in DIR (default: " + Files::defaultDataDir().string() + ")",
             dataDir);
    cli.text("--report", "FILE", "write a JSON summary of the run to FILE at exit", reportFile);
    cli.text("--screenshot", "FILE.png", "at exit, save the last frame as a PNG (headless too: 1280x720)",
             screenshot);

    cli.flag("--autoplay", "a built-in pilot steers the player's fighter", autoplay);
    cli.integer("--level", "N", "store N (from 0) as the level to play next, before the first scene loads",
                level, 0, 1'000'000);

    cli.text("--balance", "FIRST-LAST",
             "play levels FIRST..LAST (from 1) under the autopilot; write balance.csv and balance.png",
             balance);
    cli.integer("--runs", "K", "with --balance: battles per level (default 10)", runs, 1, 10'000);

    std::string message;
    switch (cli.parse(argc, argv, message)) {
    case CommandLine::Result::Help:
        std::fputs(message.c_str(), stdout);
        return 0;
    case CommandLine::Result::Error:
        std::fprintf(stderr, "%s\n", message.c_str());
        return 2;
    case CommandLine::Result::Run:
        break;
    }

    if (balance) {
        return playBalance(*balance, static_cast<int>(runs.value_or(10)));
    }
    if (dataDir) {
        Files::setDataDir(*dataDir);
    }
    // The store and the engine live on the heap: in a browser the page's loop outlives this
    // function, whose stack frame is then reused.
    const auto preferences = std::make_unique<Preferences>(Files::dataDir() / "preferences.db");
    Preferences::setCurrent(preferences.get());
    if (seed) {
        Random::seed(static_cast<std::uint64_t>(*seed));
    }

    // Sound for windowed runs only; opened before the first scene so its clips load into the mixer.
    if (!headless) {
        AudioDevice::open();
    }
    const auto ownedEngine = std::make_unique<Engine>();
    Engine& engine = *ownedEngine;
    registerComponents();
    registerScenes(engine);
    Autopilot::requested = autoplay;
    if (level) {
        OneLevelMode::saveLevelCurrent(static_cast<int>(*level));
    }

    const std::string first = scene.value_or(DEFAULT_SCENE);
    if (!engine.scenes().hasScene(first)) {
        std::fprintf(stderr, "stickfight: --scene: there is no scene named \"%s\"\n", first.c_str());
        AudioDevice::close();
        return 2;
    }
    engine.scenes().loadSceneNow(first);

    const int status = Application::run(
        engine, {.headless = headless, .frames = frames, .screenshot = screenshot.value_or("")});
    AudioDevice::close();

    Report::set("scene", engine.scenes().activeSceneName());
    Report::set("frames", engine.frameCount());
    Report::set("physicsSteps", engine.physicsStepCount());
    Report::set("gameTime", engine.gameTime());
    Report::set("realTime", engine.realTime());
    if (reportFile && !Report::write(*reportFile)) {
        return status == 0 ? 1 : status;
    }
    return status;
}
