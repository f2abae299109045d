#pragma once

#include "engine/physics/Collider.h"

/// An axis-aligned box in the object's local space.
class BoxCollider final : public Collider {
public:
    Vec2 size{1, 1};
    float angle = 0; ///< degrees, turns the box about its centre

protected:
    [[nodiscard]] Shape shape() const override;
    void readFields(const Fields& fields) override;
};
