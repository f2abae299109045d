#pragma once

#include "engine/core/Math.h"

#include <memory>

class Engine;
class GameObject;
class Image;
class Man;
class Material;
struct Character;

/// Puts fighters on the stage from a character's template, for every battle scene. Each template
/// carries both a ManPlayer and a ManAI; the fighter's role keeps one and disables the other.
class FighterSpawn {
public:
    /// Which side a fighter fights on: the player's, a second player's in a local versus match
    /// (steered like the player's), or the computer's.
    enum class Role { Player, Player2, AI };

    /// `character`'s fighter at `at` (world units, no rotation), its scale multiplied by `bodyScale`
    /// on all three axes, tagged for `role`, the other role's component disabled and `character`
    /// set on the one it keeps, and its side's mark on it (`SideMark`: the player's side for the
    /// player, the other side's for a second player and the computer). Null, with an error logged, when the
    /// template is missing or lacks one of the two components.
    static Man* spawn(Engine& engine, const Character& character, Role role, Vec3 at, float bodyScale = 1);

    /// Recolours `enemy` with `material` when it is a fighter of the player's own character, so the
    /// two can be told apart; true if it did.
    static bool recolorIfSame(Man& enemy, const Character& playerCharacter,
                              const std::shared_ptr<Material>& material);

    /// Shows `character`'s head portrait on `image` (when both are there).
    static void showHead(Image* image, const Character& character);
};
