#pragma once

#include "engine/core/Record.h"

#include <string>

/// One fighter of the roster: who it is, how it looks, what it costs and how it rates. The records
/// live in CharacterManager for the whole run; everyone else refers to those same records.
struct Character {
    /// Identity; equal to the record's position in the catalogue (0 to 7).
    int id = 0;
    /// Display name on the character screen, the pre-battle screen and the battle HUD.
    std::string name;
    /// Resource path of the full-figure picture.
    std::string image;
    /// Resource path of the head portrait.
    std::string head;
    /// Resource path of the fighter template a fighter of this character is spawned from.
    std::string prefab;
    /// Price in coins to unlock the character.
    int cost = 0;
    /// Attack rating; a full bar is 9.
    float attackValue = 0;
    /// Defence rating; a full bar is 9.
    float defendValue = 0;
    /// Overall rating; a full bar is 9.
    float complexValue = 0;
};
