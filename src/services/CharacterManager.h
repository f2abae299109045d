#pragma once

#include "services/Character.h"

#include <vector>

/// The fixed roster of eight characters, built on first use and never changed. Every reference or
/// pointer it hands out is to its own records and stays valid until the process ends.
class CharacterManager {
public:
    /// The character every player owns from the start and fights with until another is chosen.
    static constexpr int DEFAULT_CHARACTER_ID = 0;

    /// The record whose id is `id`; the first record (id 0) for an unknown id.
    [[nodiscard]] static const Character& findCharacterById(int id);
    /// A new list of every record in catalogue order; changing the list leaves the catalogue alone.
    [[nodiscard]] static std::vector<const Character*> getAllCharacter();
    /// A record drawn uniformly with Random, whether the player owns it or not.
    [[nodiscard]] static const Character& getRandomCharacter();

private:
    /// The records in catalogue order.
    static const std::vector<Character>& characters();
};
