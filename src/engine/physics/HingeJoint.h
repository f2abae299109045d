#pragma once

#include "engine/physics/Joint.h"

/// Lets the two bodies turn about the anchor (a revolute joint), optionally within limits
/// measured from the angle they had when the joint was made.
class HingeJoint final : public Joint {
public:
    bool useLimits = false;
    float lowerAngle = 0; ///< degrees
    float upperAngle = 0; ///< degrees
    bool useMotor = false;
    float motorSpeed = 0;     ///< degrees per second
    float maxMotorTorque = 0; ///< N·m

protected:
    b2Joint* create(b2World& world, const Frame& frame) override;
    void readFields(const Fields& fields) override;
};
