#pragma once

#include "battle/ManConfig.h"
#include "engine/core/Record.h"

#include <vector>

/// One level: its computer fighters, the player's fighter and the two star missions.
struct LevelConfig {
    /// The computer fighters in spawn order; all of them must fall to win.
    std::vector<ManConfig> aiConfig;
    /// The player's fighter (`dr`, `hp`, `bs` and `pos` are used).
    ManConfig playerConfig;
    /// Health star: won when the player ends with strictly more than this percentage of full HP.
    int mission_hp = 0;
    /// Time star: won when the battle clock's whole seconds are not above this.
    int mission_time = 0;

    /// An empty level: no enemies, a default player record, missions 0.
    LevelConfig();
};
