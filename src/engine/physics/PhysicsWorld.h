#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Collision.h"

#include <memory>
#include <string_view>
#include <vector>

class b2Body;
class b2World;
class Collider;
class GameObject;

/// The 2D rigid-body world of a stage, on Box2D.
///
/// Contacts that begin during a step are queued and handed out after it; nothing is
/// created, changed or destroyed while the world steps.
class PhysicsWorld {
public:
    /// A contact that began in the last step, between two colliders.
    struct Contact {
        Ref<Collider> a;
        Ref<Collider> b;
        int pointCount = 0;
        std::array<Vec2, 2> points{};
        Vec2 velocityA; ///< of a's body at the first point
        Vec2 velocityB;
    };

    explicit PhysicsWorld(Vec2 gravity);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    [[nodiscard]] Vec2 gravity() const;
    void setGravity(Vec2 gravity);

    /// Advances the world by `seconds`; fills `contacts()` with the contacts that began.
    void step(float seconds);
    /// Contacts of the last step; cleared by the next.
    [[nodiscard]] const std::vector<Contact>& contacts() const { return contacts_; }
    /// True while the world steps; no body, shape or joint may change then.
    [[nodiscard]] bool isLocked() const;
    /// Whether `change` ("a body made") may happen to `object`'s physics now. While the world steps
    /// it may not: a checked build stops with what to do instead; a release build logs that and
    /// the change does not happen.
    [[nodiscard]] bool allowsChange(std::string_view change, const GameObject& object) const;

    /// Solver iterations per step.
    int velocityIterations = 8;
    int positionIterations = 3;

    /// The Box2D world; for the engine's physics components and the benchmarks.
    [[nodiscard]] b2World& world() { return *world_; }
    /// A static body at the origin, for joints with no connected body.
    [[nodiscard]] b2Body* ground();

private:
    class Listener;
    std::unique_ptr<b2World> world_;
    std::unique_ptr<Listener> listener_;
    std::vector<Contact> contacts_;
    b2Body* ground_ = nullptr;
};
