#pragma once

#include "fight/Constants.h"

#include <string_view>

/// Scene names, as loaded by the scene manager. They belong to the battle modes and the menus
/// around them, not to the fight, so they live here; the name stays in the Constants vocabulary.
struct Constants::Scene {
    /// The home screen.
    static constexpr std::string_view SCENE_HOME = "Start";
    /// Music and sound switches.
    static constexpr std::string_view SCENE_OPTIONS = "Options";
    /// The pre-battle screen.
    static constexpr std::string_view SCENE_PREPARE_ONE = "PrepareOne";
    /// Level selection.
    static constexpr std::string_view SCENE_LEVEL_SELECT = "LevelSelect";
    /// Character selection.
    static constexpr std::string_view SCENE_CHARACTER_SELECT = "CharacterSelect";
    /// The endless-mode battle.
    static constexpr std::string_view SCENE_BATTLE_ONE_ENDLESS = "OneEndless";
    /// The level-mode battle, whose levels may pit the player against giants.
    static constexpr std::string_view SCENE_BATTLE_ONE_LEVEL_GAINT = "OneLevel_gaint";
};
