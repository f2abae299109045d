#pragma once

// A scene of the game played for a warm-up, as the drawing benchmarks draw it, on a progress store
// of its own in a scratch folder that goes with it.

#include "Game.h"
#include "battle/Autopilot.h"
#include "battle/OneLevelMode.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Screen.h"
#include "services/Data.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

/// Scene `scene` on a `width` x `height` screen after `warmUpFrames` frames: seed 7, the guide seen,
/// level `level` (from 0) stored to play next, and the autopilot on the player's fighter when
/// `piloted`. `name` tells the scratch folders of several benchmarks apart.
struct SceneRun {
    std::filesystem::path folder;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<Engine> engine;

    SceneRun(std::string_view name, std::string_view scene, int level, bool piloted, int warmUpFrames,
             int width, int height)
        : folder(std::filesystem::temp_directory_path() /
                 ("stickfight-" + std::string(name) + "-" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(folder);
        preferences = std::make_unique<Preferences>(folder / "preferences.db");
        engine = std::make_unique<Engine>(); // the run's services, the store in use among them
        Preferences::setCurrent(preferences.get());
        Screen::setSize(width, height);
        Random::seed(7);
        Data::setUserGuideFinish();
        OneLevelMode::saveLevelCurrent(level);
        Autopilot::requests().player1 = piloted;
        Game::registerScenes(*engine);
        Game::makeOutsideServices(*engine);
        engine->scenes().loadSceneNow(scene);
        for (int i = 0; i < warmUpFrames; ++i) {
            engine->frame(1.0 / 60);
        }
    }
    ~SceneRun()
    {
        engine.reset();
        preferences.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    SceneRun(const SceneRun&) = delete;
    SceneRun& operator=(const SceneRun&) = delete;
};
