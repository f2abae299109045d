#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

class b2Body;
class b2Fixture;
class Rigidbody;

/// A collision shape on an object. It belongs to the object's own body, else to the
/// nearest ancestor's; with none, the collider gets a static body of its own.
/// Shapes are given in the object's local units and follow its world scale.
class Collider : public Component {
public:
    ~Collider() override;

    Vec2 offset;       ///< centre of the shape in the object's local space
    float density = 1; ///< kg per square unit, for bodies with automatic mass
    float friction = 0.4f;
    float restitution = 0;
    bool isTrigger = false; ///< reports contacts but does not collide
    std::uint16_t categoryBits = 0x0001;
    std::uint16_t maskBits = 0xFFFF;
    std::int16_t groupIndex = 0; ///< same negative group: never collide

    /// The body the shape belongs to; null when it has only its own static body.
    [[nodiscard]] Rigidbody* attachedRigidbody() const { return attached_; }
    /// Rebuilds the shape after a change of its fields or of the object's scale.
    void rebuild();

protected:
    /// A shape in the object's local space (before scaling): a circle or a convex polygon.
    struct Shape {
        bool circle = false;
        Vec2 center;
        float radius = 0;
        std::vector<Vec2> points; ///< polygon, at most 8 points
    };
    [[nodiscard]] virtual Shape shape() const = 0;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void readFields(const Fields& fields) override;
    [[nodiscard]] int wakeOrder() const override { return 1; }

private:
    friend class PhysicsWorld;
    void createFixture();
    void destroyFixture();

    b2Fixture* fixture_ = nullptr;
    b2Body* ownStaticBody_ = nullptr;
    Rigidbody* attached_ = nullptr;
};
