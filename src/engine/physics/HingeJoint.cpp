/*
 * Builds a revolute joint, with optional angle limits and motor, from the frame that Joint
 * prepares. Angles stay in degrees here and become radians as create copies them, so a field
 * changed later takes effect through rebuild().
 */
#include "engine/physics/HingeJoint.h"

#include "engine/core/Fields.h"
#include "engine/physics/PhysicsLimits.h"

#include <box2d/box2d.h>

b2Joint* HingeJoint::create(b2World& world, const Frame& frame)
{
    b2RevoluteJointDef def;
    fill(def, frame);
    def.enableLimit = useLimits;
    def.lowerAngle = lowerAngle * math::DEG_TO_RAD;
    def.upperAngle = upperAngle * math::DEG_TO_RAD;
    def.enableMotor = useMotor;
    def.motorSpeed = motorSpeed * math::DEG_TO_RAD;
    def.maxMotorTorque = maxMotorTorque;
    return world.CreateJoint(&def);
}

void HingeJoint::readFields(const Fields& fields)
{
    Joint::readFields(fields);
    fields.read("useLimits", useLimits);
    // Kept so that a crossed pair is dropped whole: lower 30 with upper 10 restores both earlier
    // values, not a mix.
    const float lower = lowerAngle;
    const float upper = upperAngle;
    fields.read("lowerAngle", lowerAngle, PhysicsLimits::ANGLE);
    fields.read("upperAngle", upperAngle, PhysicsLimits::ANGLE);
    if (lowerAngle > upperAngle) {
        // Box2D asserts on crossed limits.
        fields.fail("upperAngle", "is below lowerAngle; both keep their defaults");
        lowerAngle = lower;
        upperAngle = upper;
    }
    fields.read("useMotor", useMotor);
    fields.read("motorSpeed", motorSpeed, PhysicsLimits::MOTOR_SPEED);
    fields.read("maxMotorTorque", maxMotorTorque, PhysicsLimits::TORQUE);
}
