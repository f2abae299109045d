#pragma once

#include "fight/FightCollider.h"

/// A striking limb: hits bodies and heads.
class BodyAttack final : public FightCollider {
protected:
    [[nodiscard]] std::vector<std::string> getAttackList() const override;
};
