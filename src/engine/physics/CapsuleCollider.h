#pragma once

#include "engine/physics/Collider.h"

/// A stadium shape (a box with round ends), approximated by an octagon.
class CapsuleCollider final : public Collider {
public:
    enum class Direction { Vertical, Horizontal };
    Vec2 size{0.5f, 1}; ///< full width and height, round ends included
    Direction direction = Direction::Vertical;

protected:
    [[nodiscard]] Shape shape() const override;
    void readFields(const Fields& fields) override;
};
