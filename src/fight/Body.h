#pragma once

#include "fight/FightCollider.h"

/// A torso or limb that only defends: strikes heads only.
class Body final : public FightCollider {
protected:
    [[nodiscard]] std::vector<std::string> getAttackList() const override;
};
