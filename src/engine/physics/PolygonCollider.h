#pragma once

#include "engine/physics/Collider.h"

#include <vector>

/// A convex polygon of 3 to 8 points (their hull is used).
class PolygonCollider final : public Collider {
public:
    std::vector<Vec2> points;

protected:
    [[nodiscard]] Shape shape() const override;
    void readFields(const Fields& fields) override;
};
