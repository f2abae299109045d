#pragma once

#include "fight/FightCollider.h"

/// The edge or head of a weapon: hits bodies, heads and striking limbs.
class WeaponAttack final : public FightCollider {
protected:
    [[nodiscard]] std::vector<std::string> getAttackList() const override;
};
