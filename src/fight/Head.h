#pragma once

#include "fight/FightCollider.h"

/// A head: strikes heads only.
class Head final : public FightCollider {
protected:
    [[nodiscard]] std::vector<std::string> getAttackList() const override;
};
