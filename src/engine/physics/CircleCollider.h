#pragma once

#include "engine/physics/Collider.h"

/// A disc; under uneven scale its radius follows the larger axis.
class CircleCollider final : public Collider {
public:
    float radius = 0.5f;

protected:
    [[nodiscard]] Shape shape() const override;
    void readFields(const Fields& fields) override;
};
