/*
 * Welds two bodies using the frame that Joint::createJoint prepares, passing stiffness and damping
 * to Box2D unchanged, and loads both after the shared joint fields.
 */
#include "engine/physics/FixedJoint.h"

#include "engine/core/Fields.h"
#include "engine/physics/PhysicsLimits.h"

#include <box2d/box2d.h>

b2Joint* FixedJoint::create(b2World& world, const Frame& frame)
{
    b2WeldJointDef def;
    fill(def, frame);
    def.stiffness = stiffness;
    def.damping = damping;
    return world.CreateJoint(&def);
}

void FixedJoint::readFields(const Fields& fields)
{
    Joint::readFields(fields);
    fields.read("stiffness", stiffness, PhysicsLimits::SPRING);
    fields.read("damping", damping, PhysicsLimits::SPRING);
}
