#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class b2Body;

/// A 2D rigid body. Its object follows the body; the object's colliders and those of
/// descendants without a body of their own are its shapes.
class Rigidbody final : public Component {
public:
    enum class BodyType { Static, Kinematic, Dynamic };

    ~Rigidbody() override;

    /// Settings read when the body is made (template fields of the same names).
    BodyType bodyType = BodyType::Dynamic;
    float mass = 1;           ///< kilograms; used unless useAutoMass
    bool useAutoMass = false; ///< mass from the colliders' density and area instead
    float gravityScale = 1;
    float linearDrag = 0;      ///< Box2D linear damping, 1/s
    float angularDrag = 0.05f; ///< Box2D angular damping, 1/s
    bool fixedRotation = false;
    bool bullet = false; ///< continuous collision against other moving bodies

    /// World units per second.
    [[nodiscard]] Vec2 velocity() const;
    void setVelocity(Vec2 velocity);
    /// Degrees per second, counter-clockwise.
    [[nodiscard]] float angularVelocity() const;
    void setAngularVelocity(float degreesPerSecond);
    [[nodiscard]] float getMass() const;
    [[nodiscard]] Vec2 worldCenterOfMass() const;
    /// A force in newtons at the centre of mass, acting during the next world step only.
    void addForce(Vec2 force);
    /// A force at a world point, acting during the next world step only.
    void addForceAtPosition(Vec2 force, Vec2 point);
    void addTorque(float torque);
    /// Velocity of the body's material at a world point.
    [[nodiscard]] Vec2 pointVelocity(Vec2 point) const;

    /// The Box2D body; engine use only. Null before `awake`; while hidden it is kept, disabled.
    [[nodiscard]] b2Body* box2dBody() const { return body_; }
    /// Recomputes mass after the shapes changed.
    void refreshMass();

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void readFields(const Fields& fields) override;
    [[nodiscard]] int wakeOrder() const override { return 0; }

private:
    friend class GameObject;
    friend class PhysicsWorld;
    void createBody();
    void destroyBody();

    b2Body* body_ = nullptr;
};
