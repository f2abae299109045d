/*
 * Makes and removes a Box2D joint as its component is enabled and disabled. createJoint picks the
 * two bodies, settles the connected anchor and reference angle the first time, and hands a Frame
 * to the subclass's create. Later calls reuse those two values, so the parts return to their first
 * relation however far they have moved since.
 */
#include "engine/physics/Joint.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <box2d/box2d.h>

Joint::~Joint()
{
    destroyJoint();
}

void Joint::readFields(const Fields& fields)
{
    fields.read("connectedBody", connectedBody);
    fields.read("anchor", anchor);
    fields.read("connectedAnchor", connectedAnchor);
    fields.read("autoConfigureConnectedAnchor", autoConfigureConnectedAnchor);
    fields.read("enableCollision", enableCollision);
}

void Joint::onEnable()
{
    createJoint();
}

void Joint::onDisable()
{
    destroyJoint();
}

void Joint::onDestroy()
{
    destroyJoint();
}

void Joint::rebuild()
{
    if (joint_) {
        destroyJoint();
        createJoint();
    }
}

void Joint::createJoint()
{
    if (joint_) {
        return;
    }
    GameObject& own = gameObject();
    Rigidbody* ownBody = own.body();
    if (!ownBody || !ownBody->box2dBody()) {
        Log::error("joint on \"" + own.name() + "\" needs a Rigidbody on the same object");
        return;
    }
    Rigidbody* other = connectedBody.get();
    // connectedBody is null both for a joint to the world and for one whose partner is gone;
    // madeWithBody_ tells them apart.
    if (!other && configured_ && madeWithBody_) {
        return; // the connected body was destroyed: nothing to join, and not the world either
    }
    if (other && !other->box2dBody()) {
        return; // the connected body has not woken yet
    }
    PhysicsWorld& physics = engine().physics();
    b2Body* a = other ? other->box2dBody() : physics.ground();
    b2Body* b = ownBody->box2dBody();

    const Vec2 worldAnchor = own.transformPoint(anchor);
    // Measuring again later would take the bodies' present pose as the rest pose. With b at 0.5
    // rad and a at 0.2, the 0.3 found here serves every later rebuild.
    if (!configured_) {
        if (autoConfigureConnectedAnchor) {
            connectedAnchor = other ? other->gameObject().inverseTransformPoint(worldAnchor) : worldAnchor;
        }
        referenceAngle_ = b->GetAngle() - a->GetAngle();
        madeWithBody_ = other != nullptr;
        configured_ = true;
    }
    // Without a connected body, connectedAnchor is already a world point and needs no transform.
    const Vec2 worldConnected = other ? other->gameObject().transformPoint(connectedAnchor) : connectedAnchor;

    Frame frame;
    frame.bodyA = a;
    frame.bodyB = b;
    // Box2D bodies carry no scale, so both anchors pass through world space, where the object's
    // scale is already applied, into each body's frame.
    const b2Vec2 la = a->GetLocalPoint({worldConnected.x, worldConnected.y});
    const b2Vec2 lb = b->GetLocalPoint({worldAnchor.x, worldAnchor.y});
    frame.localAnchorA = {la.x, la.y};
    frame.localAnchorB = {lb.x, lb.y};
    frame.referenceAngle = referenceAngle_;
    frame.collideConnected = enableCollision;
    if (!physics.allowsChange("a joint made", own)) {
        return;
    }
    joint_ = create(physics.world(), frame);
    if (joint_) {
        joint_->GetUserData().pointer = reinterpret_cast<uintptr_t>(this);
    }
}

void Joint::destroyJoint()
{
    // onDisable, onDestroy and the destructor can each arrive here in turn; once joint_ is null,
    // the repeats do nothing.
    if (!joint_ || !engine().physics().allowsChange("a joint removed", gameObject())) {
        return;
    }
    b2Joint* joint = joint_;
    joint_ = nullptr;
    joint->GetUserData().pointer = 0;
    engine().physics().world().DestroyJoint(joint);
}
