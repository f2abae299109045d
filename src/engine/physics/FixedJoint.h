#pragma once

#include "engine/physics/Joint.h"

/// Holds two bodies rigidly together (a weld).
class FixedJoint final : public Joint {
public:
    float stiffness = 0; ///< 0: rigid; otherwise angular stiffness in N·m/rad
    float damping = 0;

protected:
    b2Joint* create(b2World& world, const Frame& frame) override;
    void readFields(const Fields& fields) override;
};
