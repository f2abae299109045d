/*
 * Builds a second, independent b2World from the engine's at the moment of construction, then lets
 * the caller advance it. The constructor walks the source's body list, then its joint list,
 * reading the engine's world without changing it. The map from source body to copy ties the stages
 * together: the body loop fills it, the joint code finds its ends through it, and callers use it
 * to reach a copy. Contacts are not carried over, so the copy's first step has to find them.
 */
#pragma once

// A body-for-body copy of an engine's Box2D world in a plain b2World, stepped as the engine
// steps its own: what the physics costs without the engine and the game around it.

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <map>

class BareWorld {
public:
    /// Copies the bodies (with their fixtures, velocities and mass), the hinge and the fixed joints.
    explicit BareWorld(Engine& engine)
        : world_(engine.physics().world().GetGravity()),
          velocityIterations_(engine.physics().velocityIterations),
          positionIterations_(engine.physics().positionIterations)
    {
        b2World& source = engine.physics().world();
        // All bodies come before any joint, since a joint definition needs both of its copied ends
        // to exist.
        for (b2Body* b = source.GetBodyList(); b; b = b->GetNext()) {
            b2BodyDef def;
            def.type = b->GetType();
            def.position = b->GetPosition();
            def.angle = b->GetAngle();
            def.linearVelocity = b->GetLinearVelocity();
            def.angularVelocity = b->GetAngularVelocity();
            def.linearDamping = b->GetLinearDamping();
            def.angularDamping = b->GetAngularDamping();
            def.gravityScale = b->GetGravityScale();
            def.fixedRotation = b->IsFixedRotation();
            def.bullet = b->IsBullet();
            def.awake = b->IsAwake();
            def.enabled = b->IsEnabled();
            b2Body* copy = world_.CreateBody(&def);
            for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
                b2FixtureDef fd;
                // CreateFixture clones the shape, so the two worlds share no geometry.
                fd.shape = f->GetShape();
                fd.density = f->GetDensity();
                fd.friction = f->GetFriction();
                fd.restitution = f->GetRestitution();
                fd.isSensor = f->IsSensor();
                fd.filter = f->GetFilterData();
                copy->CreateFixture(&fd);
            }
            // Must follow the fixtures: creating one with a density recomputes the body's mass
            // from its shapes, which would overwrite values set earlier.
            b2MassData mass;
            b->GetMassData(&mass);
            copy->SetMassData(&mass);
            copies_[b] = copy;
        }
        for (b2Joint* j = source.GetJointList(); j; j = j->GetNext()) {
            // The type check makes the downcast valid; a joint that is neither revolute nor weld
            // gets no copy.
            if (j->GetType() == e_revoluteJoint) {
                auto* r = static_cast<b2RevoluteJoint*>(j);
                b2RevoluteJointDef def;
                copyEnds(*r, def);
                // Taken from the joint rather than from the bodies' present angles, so limits keep
                // their zero point even when the hinge is already turned.
                def.referenceAngle = r->GetReferenceAngle();
                def.enableLimit = r->IsLimitEnabled();
                def.lowerAngle = r->GetLowerLimit();
                def.upperAngle = r->GetUpperLimit();
                def.enableMotor = r->IsMotorEnabled();
                def.motorSpeed = r->GetMotorSpeed();
                def.maxMotorTorque = r->GetMaxMotorTorque();
                world_.CreateJoint(&def);
            } else if (j->GetType() == e_weldJoint) {
                auto* w = static_cast<b2WeldJoint*>(j);
                b2WeldJointDef def;
                copyEnds(*w, def);
                def.referenceAngle = w->GetReferenceAngle();
                def.stiffness = w->GetStiffness();
                def.damping = w->GetDamping();
                world_.CreateJoint(&def);
            }
        }
    }

    /// The copy of one of the engine's bodies.
    [[nodiscard]] b2Body* copyOf(const b2Body* body) const { return copies_.at(body); }

    /// One fixed physics step, with the engine's solver iterations.
    void step()
    {
        world_.Step(static_cast<float>(Engine::FIXED_STEP), velocityIterations_, positionIterations_);
    }

private:
    template <class J, class Def> void copyEnds(J& joint, Def& def) const
    {
        def.bodyA = copies_.at(joint.GetBodyA());
        def.bodyB = copies_.at(joint.GetBodyB());
        def.localAnchorA = joint.GetLocalAnchorA();
        def.localAnchorB = joint.GetLocalAnchorB();
        def.collideConnected = joint.GetCollideConnected();
    }

    b2World world_;
    // Read once at construction; later changes to the engine's settings do not reach this world.
    int velocityIterations_;
    int positionIterations_;
    // Keys serve only for lookup; the copies they lead to belong to world_ and die with it.
    std::map<const b2Body*, b2Body*> copies_;
};
