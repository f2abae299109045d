#pragma once

class Engine;
class GaintGameManager;
class GaintManGenManager;
class GameObject;

/// The level battle scene: the arena, the main camera with its framing, the event system and the
/// level HUD (assets/UI/LevelHud.json), which carries the spawner and the battle flow. The scene
/// reads the current level once, hands it to the spawner, hands the level and the fighters spawned
/// to the flow, and binds the HUD's buttons, guide overlay and drag pad to them.
class OneLevelScene {
public:
    /// Resource path of the HUD template.
    static constexpr const char* HUD_TEMPLATE = "UI/LevelHud";
    /// Half the visible height (world units) before the fight frames itself: the whole stage.
    static constexpr float START_CAMERA_SIZE = 9;

    /// Fills the stage; registered under OneLevelMode::getSceneName().
    static void build(Engine& engine);
    /// Binds the buttons, the guide overlay and the drag pad of `hud` to its two managers.
    static void bind(GameObject& hud, GaintGameManager& flow, GaintManGenManager& gen);
};
