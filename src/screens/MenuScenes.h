#pragma once

#include "engine/core/SceneManager.h"

#include <string>
#include <utility>
#include <vector>

class Engine;
class GameObject;

/// The menu scenes, laid out in code on a 1920 x 1080 reference canvas in the battle HUD's
/// colours: the entry scene, home, character selection, level selection, options and the
/// pre-battle screen. Each builder makes the screen's objects, its controller and the button
/// bindings, and binds the back key to what the screen's back button does.
class MenuScenes {
public:
    /// Every menu scene with its name.
    [[nodiscard]] static std::vector<std::pair<std::string, SceneManager::Builder>> all();

    static void buildWelcome(Engine& engine);
    static void buildHome(Engine& engine);
    static void buildCharacterSelect(Engine& engine);
    static void buildLevelSelect(Engine& engine);
    static void buildOptions(Engine& engine);
    static void buildPrepareOne(Engine& engine);
    static void buildTwoPlayers(Engine& engine);

    /// The ad manager's feedback panel, asking the player to rate the game, on a canvas of its
    /// own under `parent` (the object kept across scenes); hidden. Rate us and Later close it.
    static GameObject* feedbackPanel(Engine& engine, GameObject* parent);
};
