/*
 * Makes, drives and removes the Box2D body of one game object. awake makes it from the settings,
 * onEnable and onDisable only switch it on and off, and onDestroy or the destructor removes it.
 * While body_ is null, getters answer with a fallback and setters and forces do nothing. The
 * settings are copied as the body is made, so later changes to them do not reach it, except mass
 * and useAutoMass, which refreshMass reads again. Angles are degrees here and radians in Box2D.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

namespace {
b2Vec2 toB2(Vec2 v)
{
    return {v.x, v.y};
}
Vec2 toVec(b2Vec2 v)
{
    return {v.x, v.y};
}

Rigidbody::BodyType bodyTypeFrom(const std::string& name, const Fields& fields)
{
    if (name == "static") {
        return Rigidbody::BodyType::Static;
    }
    if (name == "kinematic") {
        return Rigidbody::BodyType::Kinematic;
    }
    if (name != "dynamic") {
        fields.fail("bodyType", "expected \"dynamic\", \"kinematic\" or \"static\"");
    }
    return Rigidbody::BodyType::Dynamic;
}
} // namespace

Rigidbody::~Rigidbody()
{
    // Does nothing if onDestroy has already removed the body, since body_ is then null.
    destroyBody();
}

void Rigidbody::readFields(const Fields& fields)
{
    // A template without the field leaves bodyType as it is; unguarded, the local default would
    // make it dynamic.
    if (fields.has("bodyType")) {
        std::string type = "dynamic";
        fields.read("bodyType", type);
        bodyType = bodyTypeFrom(type, fields);
    }
    fields.read("mass", mass);
    fields.read("useAutoMass", useAutoMass);
    fields.read("gravityScale", gravityScale);
    fields.read("linearDrag", linearDrag);
    fields.read("angularDrag", angularDrag);
    fields.read("fixedRotation", fixedRotation);
    fields.read("bullet", bullet);
}

void Rigidbody::awake()
{
    createBody();
}

void Rigidbody::onEnable()
{
    if (body_) {
        body_->SetEnabled(true);
    }
}

void Rigidbody::onDisable()
{
    if (body_) {
        body_->SetEnabled(false);
    }
}

void Rigidbody::onDestroy()
{
    destroyBody();
}

void Rigidbody::createBody()
{
    // A second call keeps the existing body. If the world is stepping in a release build, body_
    // stays null.
    if (body_ || !engine().physics().allowsChange("a body made", gameObject())) {
        return;
    }
    GameObject& o = gameObject();
    b2BodyDef def;
    def.type = bodyType == BodyType::Static      ? b2_staticBody
               : bodyType == BodyType::Kinematic ? b2_kinematicBody
                                                 : b2_dynamicBody;
    const Vec3 p = o.position();
    def.position = {p.x, p.y};
    def.angle = o.rotation() * math::DEG_TO_RAD;
    def.gravityScale = gravityScale;
    def.linearDamping = linearDrag;
    def.angularDamping = angularDrag;
    def.fixedRotation = fixedRotation;
    def.bullet = bullet;
    // A body made for a hidden object or disabled component stays out of the simulation until
    // onEnable.
    def.enabled = o.activeInHierarchy() && enabled();
    body_ = engine().physics().world().CreateBody(&def);
    o.body_ = this;
    refreshMass();
}

void Rigidbody::destroyBody()
{
    if (!body_ || !engine().physics().allowsChange("a body removed", gameObject())) {
        return;
    }
    GameObject& o = gameObject();
    // Keep the pose the body had, so the object stays where it was.
    const Vec3 p = o.position();
    const float angle = o.rotation();
    b2World& world = engine().physics().world();
    b2Body* body = body_;
    body_ = nullptr;
    // Another Rigidbody may be registered with the object by now; its entry must stay.
    if (o.body_ == this) {
        o.body_ = nullptr;
    }
    // Box2D also frees the body's fixtures and joints here, and the world's Listener clears the
    // pointers their owners hold.
    world.DestroyBody(body);
    if (!o.isDestroyed()) {
        o.setPosition(p);
        o.setRotation(angle);
    }
}

void Rigidbody::refreshMass()
{
    // Box2D gives mass to dynamic bodies only.
    if (!body_ || body_->GetType() != b2_dynamicBody) {
        return;
    }
    // Drops a mass set by an earlier call, so that the figures read below come from the shapes
    // alone and are not scaled twice.
    body_->ResetMassData();
    if (useAutoMass || mass <= 0) {
        return;
    }
    b2MassData data;
    body_->GetMassData(&data);
    const float shapesMass = data.mass;
    // Keep the centre from the shapes; scale the inertia to the set mass.
    const float inertiaAboutCentre =
        shapesMass > 0 ? (data.I - shapesMass * b2Dot(data.center, data.center)) * (mass / shapesMass) : 0;
    data.mass = mass;
    // Box2D wants the inertia about the body's origin, while only the part about the centre was
    // scaled. With shapes of mass 2, centre (1, 0) and inertia 3, the part about the centre is 3 -
    // 2 = 1; for a set mass of 4 it doubles to 2, and 4 is added back, giving 6.
    data.I = inertiaAboutCentre + mass * b2Dot(data.center, data.center);
    if (data.I <= 0) {
        data.I = mass * 0.1f; // a body without shapes still turns
    }
    body_->SetMassData(&data);
}

Vec2 Rigidbody::velocity() const
{
    return body_ ? toVec(body_->GetLinearVelocity()) : Vec2{};
}

void Rigidbody::setVelocity(Vec2 v)
{
    if (body_) {
        body_->SetLinearVelocity(toB2(v));
    }
}

float Rigidbody::angularVelocity() const
{
    return body_ ? body_->GetAngularVelocity() * math::RAD_TO_DEG : 0;
}

void Rigidbody::setAngularVelocity(float degreesPerSecond)
{
    if (body_) {
        body_->SetAngularVelocity(degreesPerSecond * math::DEG_TO_RAD);
    }
}

float Rigidbody::getMass() const
{
    // Box2D reports 0 for static and kinematic bodies, whatever the mass setting says.
    return body_ ? body_->GetMass() : mass;
}

Vec2 Rigidbody::worldCenterOfMass() const
{
    return body_ ? toVec(body_->GetWorldCenter()) : gameObject().position().xy();
}

void Rigidbody::addForce(Vec2 force)
{
    if (body_) {
        // The true wakes a sleeping body, which would otherwise ignore the force.
        body_->ApplyForceToCenter(toB2(force), true);
    }
}

void Rigidbody::addForceAtPosition(Vec2 force, Vec2 point)
{
    if (body_) {
        // Off the centre of mass the force also turns the body: (0, 10) applied 2 units to its
        // right adds a torque of 20.
        body_->ApplyForce(toB2(force), toB2(point), true);
    }
}

void Rigidbody::addTorque(float torque)
{
    if (body_) {
        body_->ApplyTorque(torque, true);
    }
}

Vec2 Rigidbody::pointVelocity(Vec2 point) const
{
    return body_ ? toVec(body_->GetLinearVelocityFromWorldPoint(toB2(point))) : Vec2{};
}
