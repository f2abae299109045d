#include "engine/physics/HingeJoint.h"

#include "engine/core/Fields.h"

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
    fields.read("lowerAngle", lowerAngle);
    fields.read("upperAngle", upperAngle);
    fields.read("useMotor", useMotor);
    fields.read("motorSpeed", motorSpeed);
    fields.read("maxMotorTorque", maxMotorTorque);
}
