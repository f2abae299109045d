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
#include "engine/platform/InputRecorder.h"
#include "engine/platform/InputReplay.h"
#include "engine/platform/LocalDate.h"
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
#include "screens/Level.h"
#include "screens/LevelPage.h"
#include "screens/MenuScenes.h"
#include "screens/PropertyValue.h"
#include "screens/Sandbox.h"
#include "screens/SandboxBrawler.h"
#include "screens/SandboxPart.h"
#include "widgets/BaseImage.h"
#include "widgets/CircleImage.h"
#include "widgets/ScrollCircle.h"
#include "widgets/Toggle.h"

#include <cstdio>
#include <filesystem>
#include <random>

#include <unistd.h>

namespace {
/// `text` as an integer in [low, high]; nothing when it is not one.
std::optional<long> integerIn(const std::string& text, long low, long high)
{
    long value = 0;
    char rest = 0;
    if (std::sscanf(text.c_str(), "%ld%c", &value, &rest) != 1 || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

/// Fills the start options the command line left open from a tape's: scene, level, seed,
/// autoplay, the run's length, and the day the run was recorded on. False, saying why, on a bad one.
bool startOptions(const InputReplay& tape, std::optional<std::string>& scene, std::optional<long>& level,
                  std::optional<long>& seed, bool& autoplay, std::optional<long>& frames, std::string& error)
{
    const auto number = [&](const char* name, std::optional<long>& out, long low, long high) {
        const auto text = tape.option(name);
        if (!text || out) {
            return true;
        }
        out = integerIn(*text, low, high);
        if (!out) {
            error = std::string("option ") + name + " \"" + *text + "\" is not a whole number in " +
                    std::to_string(low) + ".." + std::to_string(high);
        }
        return out.has_value();
    };
    if (!scene) {
        scene = tape.option("scene");
    }
    if (!number("level", level, 0, 1'000'000) || !number("seed", seed, 0, 4'294'967'295L)) {
        return false;
    }
    autoplay = autoplay || tape.option("autoplay") == "1";
    if (!frames) {
        frames = tape.frames();
    }
    if (const auto date = tape.option("date")) {
        int year = 0;
        int month = 0;
        int day = 0;
        char rest = 0;
        if (std::sscanf(date->c_str(), "%d-%d-%d%c", &year, &month, &day, &rest) != 3 || year < 1 ||
            year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) {
            error = "option date \"" + *date + "\" is not YEAR-MONTH-DAY";
            return false;
        }
        LocalDate::setToday(LocalDate{year, month, day});
    }
    return true;
}
} // namespace

void Game::registerComponents()
{
    ComponentRegistry& registry = ComponentRegistry::instance();
    registry.add<SandboxBrawler>("SandboxBrawler");
    registry.add<SandboxPart>("SandboxPart");
    registry.add<BaseImage>("BaseImage");
    registry.add<CircleImage>("CircleImage");
    registry.add<ScrollCircle>("ScrollCircle");
    registry.add<Toggle>("Toggle");
    registry.add<Level>("Level");
    registry.add<LevelPage>("LevelPage");
    registry.add<PropertyValue>("PropertyValue");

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

void Game::registerScenes(Engine& engine, std::vector<std::string>* history)
{
    std::vector<std::pair<std::string, SceneManager::Builder>> all = {
        {Sandbox::SCENE_NAME, Sandbox::build},
        {Gallery::SCENE_NAME, Gallery::build},
        {DuelManager::SCENE_NAME, DuelManager::build},
        {OneLevelMode::getSceneName(), OneLevelScene::build},
    };
    for (auto& scene : MenuScenes::all()) {
        all.push_back(std::move(scene));
    }
    for (auto& [name, build] : all) {
        if (history) {
            // The scene notes its name as it builds, so the run report can list the way taken.
            build = [history, name, build](Engine& e) {
                history->push_back(name);
                build(e);
            };
        }
        engine.scenes().registerScene(name, std::move(build));
    }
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
    std::optional<long> frames;
    std::optional<long> seed;
    std::optional<std::string> dataDir;
    std::optional<std::string> reportFile;
    std::optional<std::string> screenshot;
    bool autoplay = false;
    std::optional<long> level;
    std::optional<std::string> balance;
    std::optional<long> runs;

    CommandLine cli("stickfight", "A ragdoll stick-figure fighting game.");
    cli.flag("--headless", "run without a window or sound, on a virtual clock of 1/60 s per frame", headless);
    cli.text("--scene", "NAME", std::string("start in scene NAME (default: ") + DEFAULT_SCENE + ")", scene);
    cli.integer("--frames", "N", "quit after N frames", frames, 1, 1'000'000'000);
    cli.integer("--seed", "N", "seed every random draw with N", seed, 0, 4'294'967'295L);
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
    std::optional<std::string> recordFile;
    std::optional<std::string> replayFile;
    cli.text("--record", "FILE", "write the run's input, frame times and start options to FILE at exit",
             recordFile);
    cli.text("--replay", "FILE",
             "play FILE (from --record, or written by hand) in place of the device and the clock",
             replayFile);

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
    std::optional<InputReplay> tape;
    if (replayFile) {
        tape = InputReplay::load(*replayFile, message);
        // The tape's start options, where the command line gives none.
        if (!tape || !startOptions(*tape, scene, level, seed, autoplay, frames, message)) {
            std::fprintf(stderr, "stickfight: --replay: %s\n", message.c_str());
            return 2;
        }
    }
    std::optional<InputRecorder> recorder;
    if (recordFile) {
        // A recording repeats only with a known seed: draw one when none was given.
        if (!seed) {
            seed = static_cast<long>(std::random_device{}() & 0x7fffffff);
        }
        recorder.emplace(*recordFile);
        recorder->option("scene", scene.value_or(DEFAULT_SCENE));
        recorder->option("seed", std::to_string(*seed));
        if (level) {
            recorder->option("level", std::to_string(*level));
        }
        if (autoplay) {
            recorder->option("autoplay", "1");
        }
        const LocalDate today = LocalDate::today();
        recorder->option("date", std::to_string(today.year) + "-" + std::to_string(today.month) + "-" +
                                     std::to_string(today.day));
    }
    if (dataDir) {
        Files::setDataDir(*dataDir);
    }
    Preferences preferences(Files::dataDir() / "preferences.db");
    Preferences::setCurrent(&preferences);
    if (seed) {
        Random::seed(static_cast<std::uint64_t>(*seed));
    }

    // Sound for windowed runs only; opened before the first scene so its clips load into the mixer.
    if (!headless) {
        AudioDevice::open();
    }
    Engine engine;
    registerComponents();
    std::vector<std::string> sceneHistory;
    registerScenes(engine, &sceneHistory);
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

    const int status = Application::run(engine, {.headless = headless,
                                                 .frames = frames,
                                                 .screenshot = screenshot.value_or(""),
                                                 .record = recorder ? &*recorder : nullptr,
                                                 .replay = tape ? &*tape : nullptr});
    if (recorder && !recorder->finish(engine.frameCount()) && status == 0) {
        return 1;
    }
    AudioDevice::close();

    Report::set("scene", engine.scenes().activeSceneName());
    Report::set("frames", engine.frameCount());
    Report::set("physicsSteps", engine.physicsStepCount());
    Report::set("gameTime", engine.gameTime());
    Report::set("realTime", engine.realTime());
    Report::set("sceneHistory", sceneHistory);
    if (reportFile && !Report::write(*reportFile)) {
        return status == 0 ? 1 : status;
    }
    return status;
}
