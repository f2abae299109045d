#pragma once

#include "engine/core/Math.h"

/// One fighter of a level, as the level file gives it. A newly made record fights with the
/// chances 95 / 10 / 10 and has everything else at zero.
struct ManConfig {
    /// Damage rate: factor on every damage the fighter takes (applied to the player only).
    float dr = 0;
    /// Hit points at spawn, also the full hit points that health bars divide by.
    float hp = 0;
    /// Body scale: factor on the template's scale on all three axes.
    float bs = 0;
    /// Character id of a computer fighter (ignored for the player).
    int mi = 0;
    /// Attack chance, percent.
    float ac = 95;
    /// Weapon attack chance, percent.
    float wa = 10;
    /// Weapon defend chance, percent.
    float adc = 10;
    /// Spawn position in world units; replaced at load for the player and the first three enemies.
    Vec3 pos;

    /// A record with the defaults above.
    ManConfig() = default;
    /// Sets `dr`, `hp`, `bs` and `pos`; the chances keep their defaults.
    ManConfig(float damageRate, float HPBase, float bodyScale, Vec3 position);

    /// Sets the three chances `ac`, `wa` and `adc` (percent).
    void setAttackProperty(float attackChance, float weaponAttackChance, float weaponDefendChance);
};
