/*
 * Ties a collider to a Box2D fixture: enabling makes it, while disabling or destruction takes it
 * away. createFixture finds a body, converts the subclass's shape() from object space to that
 * body's frame and attaches it; destroyFixture undoes this, including the static body made when no
 * Rigidbody could carry the shape. Both ask PhysicsWorld::allowsChange before touching the world,
 * and a refusal leaves everything as it was.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace {
/// Whether the points span an area; Box2D cannot take a polygon that does not.
bool spansArea(const std::vector<b2Vec2>& points)
{
    // Each cross product is twice the area of a triangle with point 0, so one real triangle is
    // enough: (0,0), (1,0), (2,0) gives 0 and fails, while (0,0), (1,0), (0,1) gives 1 and passes.
    for (std::size_t i = 1; i < points.size(); ++i) {
        for (std::size_t j = i + 1; j < points.size(); ++j) {
            if (std::fabs(b2Cross(points[i] - points[0], points[j] - points[0])) > 1e-6f) {
                return true;
            }
        }
    }
    return false;
}
} // namespace

Collider::~Collider()
{
    destroyFixture();
}

void Collider::readFields(const Fields& fields)
{
    fields.read("offset", offset);
    fields.read("density", density);
    fields.read("friction", friction);
    fields.read("restitution", restitution);
    fields.read("isTrigger", isTrigger);
    fields.read("categoryBits", categoryBits);
    fields.read("maskBits", maskBits);
    fields.read("groupIndex", groupIndex);
}

void Collider::awake() {}

void Collider::onEnable()
{
    createFixture();
}

void Collider::onDisable()
{
    destroyFixture();
}

void Collider::onDestroy()
{
    destroyFixture();
}

void Collider::rebuild()
{
    // A disabled collider has no fixture and must not gain one here; onEnable will build it from
    // the fields as they are then.
    if (fixture_) {
        destroyFixture();
        createFixture();
    }
}

void Collider::createFixture()
{
    if (fixture_ || !engine().physics().allowsChange("a collider made", gameObject())) {
        return;
    }
    GameObject& o = gameObject();
    b2World& world = engine().physics().world();
    attached_ = o.getComponentInParent<Rigidbody>();
    b2Body* body = attached_ ? attached_->box2dBody() : nullptr;
    // A Rigidbody that has no Box2D body counts as none, so attached_ is cleared and the shape
    // gets its own static body at the object's position and rotation.
    if (!body) {
        attached_ = nullptr;
        b2BodyDef def;
        const Vec3 p = o.position();
        def.position = {p.x, p.y};
        def.angle = o.rotation() * math::DEG_TO_RAD;
        ownStaticBody_ = world.CreateBody(&def);
        body = ownStaticBody_;
    }

    // From the object's local space, scaled and placed, into the body's frame.
    const auto toBody = [&](Vec2 local) {
        const Vec2 w = o.transformPoint(local);
        return body->GetLocalPoint({w.x, w.y});
    };
    const Shape s = shape();
    b2CircleShape circle;
    b2PolygonShape polygon;
    b2Shape* chosen = nullptr;
    if (s.circle) {
        const Vec3 scale = o.lossyScale();
        circle.m_p = toBody(s.center);
        // A Box2D circle cannot be stretched, so the larger axis decides: radius 0.5 under scale
        // (2, -3) becomes 1.5.
        circle.m_radius = s.radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
        chosen = circle.m_radius > 0 ? &circle : nullptr;
    } else {
        std::vector<b2Vec2> points;
        for (Vec2 p : s.points) {
            points.push_back(toBody(p));
        }
        if (points.size() >= 3 && points.size() <= b2_maxPolygonVertices && spansArea(points)) {
            // Set works out the convex hull itself, so a mirroring scale that reverses the order
            // of the points does no harm.
            polygon.Set(points.data(), static_cast<int32>(points.size()));
            chosen = &polygon;
        }
    }
    if (!chosen) {
        Log::error("collider on \"" + o.name() + "\" has no area; it takes no part in contacts");
        return;
    }

    b2FixtureDef def;
    def.shape = chosen;
    def.density = density;
    def.friction = friction;
    def.restitution = restitution;
    def.isSensor = isTrigger;
    def.filter.categoryBits = categoryBits;
    def.filter.maskBits = maskBits;
    def.filter.groupIndex = groupIndex;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    fixture_ = body->CreateFixture(&def);
    if (attached_) {
        attached_->refreshMass();
    }
}

void Collider::destroyFixture()
{
    // The static body is tested too, because a shape without area leaves one behind with no
    // fixture on it.
    if ((fixture_ || ownStaticBody_) &&
        !engine().physics().allowsChange("a collider removed", gameObject())) {
        return;
    }
    if (fixture_) {
        b2Body* body = fixture_->GetBody();
        // DestroyFixture ends the fixture's contacts and may call the contact listener, which then
        // finds a null pointer instead of a collider that is going away.
        fixture_->GetUserData().pointer = 0;
        body->DestroyFixture(fixture_);
        fixture_ = nullptr;
        if (attached_ && body == attached_->box2dBody()) {
            attached_->refreshMass();
        }
    }
    if (ownStaticBody_) {
        engine().physics().world().DestroyBody(ownStaticBody_);
        ownStaticBody_ = nullptr;
    }
    attached_ = nullptr;
}
