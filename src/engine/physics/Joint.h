#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class b2Joint;
class b2World;
class b2Body;
class Rigidbody;

/// Joins this object's body to `connectedBody`, or to the world when there is none. Disabling the
/// component takes the joint out of the world (the parts come loose); enabling puts it back as it
/// was made. When the connected body is destroyed the part comes loose for good.
class Joint : public Component {
public:
    ~Joint() override;

    Ref<Rigidbody> connectedBody;
    Vec2 anchor;                              ///< on this body, in the object's local units
    Vec2 connectedAnchor;                     ///< on the connected body, in its object's local units
    bool autoConfigureConnectedAnchor = true; ///< place connectedAnchor over anchor when first made
    bool enableCollision = false;             ///< let the two joined bodies collide

    /// The Box2D joint; null while disabled. Engine use only.
    [[nodiscard]] b2Joint* box2dJoint() const { return joint_; }
    /// Remakes the joint after the scale of the bodies changed.
    void rebuild();

protected:
    struct Frame {
        b2Body* bodyA;
        b2Body* bodyB;
        Vec2 localAnchorA; ///< scaled, in body A's frame
        Vec2 localAnchorB;
        float referenceAngle; ///< radians, B's angle minus A's when first made
        bool collideConnected;
    };
    virtual b2Joint* create(b2World& world, const Frame& frame) = 0;
    /// Fills the fields every Box2D joint definition shares from `frame`.
    template <class Definition> static void fill(Definition& def, const Frame& frame)
    {
        def.bodyA = frame.bodyA;
        def.bodyB = frame.bodyB;
        def.localAnchorA = {frame.localAnchorA.x, frame.localAnchorA.y};
        def.localAnchorB = {frame.localAnchorB.x, frame.localAnchorB.y};
        def.referenceAngle = frame.referenceAngle;
        def.collideConnected = frame.collideConnected;
    }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void readFields(const Fields& fields) override;
    [[nodiscard]] int wakeOrder() const override { return 2; }

private:
    friend class PhysicsWorld;
    void createJoint();
    void destroyJoint();

    b2Joint* joint_ = nullptr;
    bool configured_ = false;
    bool madeWithBody_ = false; ///< first made to a connected body, not to the world
    float referenceAngle_ = 0;
};
