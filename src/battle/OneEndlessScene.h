#pragma once

class Engine;
class GameObject;

/// The endless battle scene: the arena, the main camera with its framing, the event system and the
/// endless HUD (assets/UI/EndlessHud.json), which carries the spawner, the battle flow and the
/// relive offer. The scene binds the HUD's buttons and drag pad to them.
class OneEndlessScene {
public:
    /// Resource path of the HUD template.
    static constexpr const char* HUD_TEMPLATE = "UI/EndlessHud";
    /// Half the visible height (world units) before the fight frames itself: the whole stage.
    static constexpr float START_CAMERA_SIZE = 9;

    /// Fills the stage; registered under Constants::Scene::SCENE_BATTLE_ONE_ENDLESS.
    static void build(Engine& engine);
    /// Binds the buttons and the drag pad of `hud` to the managers in it.
    static void bind(GameObject& hud);
    /// The watch-video button: holds the offer's circle and asks the ad manager for the relive
    /// video. Without an ad manager there is no video to wait for, so the offer closes.
    static void watchReliveVideo(GameObject& hud);
};
