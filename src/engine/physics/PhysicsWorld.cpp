/*
 * Runs a Box2D world and records the contacts that begin while it steps. step empties contacts_
 * and hands control to Box2D, which calls the Listener back as contacts begin; callers read the
 * queue once step returns. The same Listener clears the pointers that Collider and Joint hold when
 * Box2D frees a fixture or joint along with its body. Rigidbody asks allowsChange before it makes
 * or removes a body.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <box2d/box2d.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
Collider* colliderOf(b2Fixture* fixture)
{
    return reinterpret_cast<Collider*>(fixture->GetUserData().pointer);
}

Vec2 toVec(b2Vec2 v)
{
    return {v.x, v.y};
}
} // namespace

/// Queues begun contacts during the step and forgets shapes and joints that Box2D
/// removes along with their bodies.
class PhysicsWorld::Listener final : public b2ContactListener, public b2DestructionListener {
public:
    explicit Listener(std::vector<Contact>& contacts) : contacts_(contacts) {}

    void BeginContact(b2Contact* contact) override
    {
        Collider* a = colliderOf(contact->GetFixtureA());
        Collider* b = colliderOf(contact->GetFixtureB());
        if (!a || !b) {
            return;
        }
        Contact c;
        c.a = a;
        c.b = b;
        c.pointCount = contact->GetManifold()->pointCount;
        // A sensor's contact begins with no manifold points, so world points are worked out only
        // when there are some. Box2D gives at most two, which fit the array in Contact.
        if (c.pointCount > 0) {
            b2WorldManifold manifold;
            contact->GetWorldManifold(&manifold);
            for (int i = 0; i < c.pointCount; ++i) {
                c.points[i] = toVec(manifold.points[i]);
            }
        }
        const b2Vec2 at{c.points[0].x, c.points[0].y};
        // Read now because the solver changes these velocities later in the step; afterwards the
        // speed of the impact would be lost.
        c.velocityA = toVec(contact->GetFixtureA()->GetBody()->GetLinearVelocityFromWorldPoint(at));
        c.velocityB = toVec(contact->GetFixtureB()->GetBody()->GetLinearVelocityFromWorldPoint(at));
        contacts_.push_back(std::move(c));
    }

    void SayGoodbye(b2Joint* joint) override
    {
        // Box2D frees the joint right after this call, so a pointer kept in the owner would
        // dangle.
        if (auto* owner = reinterpret_cast<Joint*>(joint->GetUserData().pointer)) {
            owner->joint_ = nullptr;
        }
    }

    void SayGoodbye(b2Fixture* fixture) override
    {
        if (Collider* owner = colliderOf(fixture)) {
            owner->fixture_ = nullptr;
        }
    }

private:
    std::vector<Contact>& contacts_;
};

// contacts_ is declared after listener_ and is not yet constructed here, so the Listener's
// constructor may bind the reference but must not use the vector.
PhysicsWorld::PhysicsWorld(Vec2 gravity)
    : world_(std::make_unique<b2World>(b2Vec2{gravity.x, gravity.y})),
      listener_(std::make_unique<Listener>(contacts_))
{
    world_->SetContactListener(listener_.get());
    world_->SetDestructionListener(listener_.get());
}

PhysicsWorld::~PhysicsWorld()
{
    // Members are destroyed in reverse order, the listener before the world, so the world must let
    // go of it first.
    world_->SetContactListener(nullptr);
    world_->SetDestructionListener(nullptr);
}

Vec2 PhysicsWorld::gravity() const
{
    return toVec(world_->GetGravity());
}

void PhysicsWorld::setGravity(Vec2 gravity)
{
    world_->SetGravity({gravity.x, gravity.y});
}

b2Body* PhysicsWorld::ground()
{
    // Made on first use and owned by the world. Box2D makes no bodies during a step, so the first
    // call must come outside one.
    if (!ground_) {
        b2BodyDef def;
        ground_ = world_->CreateBody(&def);
    }
    return ground_;
}

bool PhysicsWorld::isLocked() const
{
    return world_->IsLocked();
}

bool PhysicsWorld::allowsChange(std::string_view change, const GameObject& object) const
{
    if (!isLocked()) {
        return true;
    }
    const std::string message = std::string(change) + " for \"" + object.name() +
                                "\" while the physics world steps; make and remove bodies, colliders and "
                                "joints outside the step (in a "
                                "hook such as fixedUpdate or onCollisionEnter, or in a delayed call)";
#ifdef STICKFIGHT_CHECKED_PHYSICS
    std::fprintf(stderr, "%s\n", message.c_str()); // the log may be captured; this must be seen
    std::abort();
#else
    Log::error(message);
    return false;
#endif
}

void PhysicsWorld::step(float seconds)
{
    // Without this, contacts of earlier steps would be handed out again.
    contacts_.clear();
    world_->Step(seconds, velocityIterations, positionIterations);
}
