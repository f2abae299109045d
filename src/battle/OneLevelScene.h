#pragma once

#include "battle/LevelConfig.h"

#include <vector>

class Engine;
class GameObject;

/// The level battle scene: the arena, the main camera with its framing, the event system and the
/// level HUD (assets/UI/LevelHud.json), which carries the spawner and the battle flow. The scene
/// binds the HUD's buttons, guide overlay and drag pad to them.
class OneLevelScene {
public:
    /// Resource path of the HUD template.
    static constexpr const char* HUD_TEMPLATE = "UI/LevelHud";
    /// Half the visible height (world units) before the fight frames itself: the whole stage.
    static constexpr float START_CAMERA_SIZE = 9;

    /// Fills the stage; registered under OneLevelMode::getSceneName().
    static void build(Engine& engine);
    /// Binds the buttons, the guide overlay and the drag pad of `hud` to the managers in it.
    static void bind(GameObject& hud);

    /// The record of `level` the battle plays: OneLevelMode's table, or the one `useLevels` put in
    /// place; clamped like OneLevelMode::getConfig (to the last level first, then to level 0).
    [[nodiscard]] static const LevelConfig& levelConfig(int level);
    /// The number of levels of that table.
    [[nodiscard]] static int levelCount();
    /// Plays `levels` instead of the level file's table (tests); an empty list goes back to it.
    static void useLevels(std::vector<LevelConfig> levels);

private:
    static inline std::vector<LevelConfig> levels_;
};
