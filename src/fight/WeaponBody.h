#pragma once

#include "fight/FightCollider.h"

/// The shaft or guard of a weapon: blocks, and strikes heads only.
class WeaponBody final : public FightCollider {
protected:
    [[nodiscard]] std::vector<std::string> getAttackList() const override;
};
