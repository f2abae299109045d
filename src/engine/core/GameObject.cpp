/*
 * Keeps the tree of scene objects and works out where each one stands. Poses are read by recursion
 * up the parents with nothing cached, but an object with a live Box2D body takes its plane
 * position and angle from that body. Such a body does not follow its parent by itself, so a pose
 * setter first notes the local pose of the bodies beneath, then changes its own, then puts them
 * back relative to it. Active state, in contrast, is cached and pushed down the tree, and
 * `setActive` tells the engine when it flips.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"

#include <box2d/b2_body.h>

#include <algorithm>

namespace {
/// Where a body sits relative to its parent, taken before the parent moves.
struct CarriedBody {
    GameObject* object;
    Vec3 localPosition;
    float localRotation;
};

// A `Rigidbody` without a Box2D body does not count: the pose then comes from the stored local
// values.
bool hasLiveBody(const GameObject& o)
{
    return o.body() && o.body()->box2dBody();
}

// Lists parents before children, so that an outer body is back in place before an inner one is set
// relative to it. Bodiless children need no entry, since their world pose is derived from the
// parent, but the search goes on beneath them.
void collectBodies(const GameObject& o, std::vector<CarriedBody>& out)
{
    for (GameObject* child : o.children()) {
        if (hasLiveBody(*child)) {
            out.push_back({child, child->localPosition(), child->localRotation()});
        }
        collectBodies(*child, out);
    }
}

// `fn` must not add or remove children, since the loop walks the live list.
void forEachInTree(GameObject& o, const auto& fn)
{
    fn(o);
    for (GameObject* child : o.children()) {
        forEachInTree(*child, fn);
    }
}

Vec2 scaled(Vec2 v, Vec3 scale)
{
    return {v.x * scale.x, v.y * scale.y};
}
} // namespace

GameObject::GameObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

// While `tearingDown_` is set, `getComponent` searches the list afresh and stores nothing in
// `found_`.
GameObject::~GameObject()
{
    tearingDown_ = true; // a component's destructor may still look for another
    // Later components may refer to earlier ones (a collider to its body): free in reverse.
    while (!components_.empty()) {
        components_.pop_back();
    }
}

std::uint64_t GameObject::componentsGeneration() const
{
    return engine_->componentsGeneration();
}

// Reads the parent's cached flag, so an object must be refreshed before its children.
void GameObject::refreshActiveInHierarchy()
{
    activeInHierarchy_ = active_ && (!parent_ || parent_->activeInHierarchy_);
    for (GameObject* child : children_) {
        child->refreshActiveInHierarchy();
    }
}

// The engine hears of a change only when the effective state flips. Under a hidden parent just
// `active_` changes, and it takes effect once the parent is shown.
void GameObject::setActive(bool active)
{
    if (active_ == active || destroyed_) {
        return;
    }
    const bool wasActive = activeInHierarchy();
    active_ = active;
    refreshActiveInHierarchy();
    if (wasActive == activeInHierarchy()) {
        return;
    }
    if (active) {
        engine_->hierarchyActivated(*this);
    } else {
        engine_->hierarchyDeactivated(*this);
    }
}

void GameObject::moved()
{
    ++engine_->registries().shownChanges;
}

void GameObject::setParent(GameObject* parent)
{
    if (parent == parent_ || parent == this) {
        return;
    }
    ++engine_->registries().reparentings;
    // World values are read while `parent_` is still the old one, since they are worked out
    // through it.
    const bool wasActive = activeInHierarchy();
    const Vec3 worldPosition = position();
    const float worldRotation = rotation();
    const Vec3 worldScale = lossyScale();
    if (parent_) {
        std::erase(parent_->children_, this);
    }
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
        const Vec3 p = parent_->lossyScale();
        // Divides out the new parent's scale: a world scale of 2 under a parent at 4 becomes 0.5
        // locally. A parent axis scaled to 0 cannot be divided out, so that axis falls back to 1.
        localScale_ = {p.x != 0 ? worldScale.x / p.x : 1, p.y != 0 ? worldScale.y / p.y : 1,
                       p.z != 0 ? worldScale.z / p.z : 1};
    } else {
        localScale_ = worldScale;
    }
    refreshActiveInHierarchy();
    if (!wasActive && activeInHierarchy()) {
        engine_->relistTree(*this); // shown by the move: its components run their hooks again
    }
    // A live body holds its own place and angle in the world, so only a bodiless object has its
    // local pose worked out again, against the new parent.
    if (!hasLiveBody(*this)) {
        localPosition_ =
            parent_ ? Vec3(parent_->inverseTransformPoint(worldPosition.xy())) : Vec3(worldPosition.xy());
        localPosition_.z = worldPosition.z - (parent_ ? parent_->position().z : 0);
        localRotation_ = worldRotation - (parent_ ? parent_->rotation() : 0);
    }
}

// "arm/hand" looks for "arm" here, then for "hand" beneath it. An empty path gives this object
// itself, so "arm/" finds the same as "arm". Among children of one name the first not destroyed is
// taken, with no return to a later one if the rest of the path fails there.
GameObject* GameObject::find(std::string_view path) const
{
    const GameObject* at = this;
    while (!path.empty() && at) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const auto it = std::find_if(at->children_.begin(), at->children_.end(),
                                     [&](const GameObject* c) { return c->name_ == name && !c->destroyed_; });
        at = it == at->children_.end() ? nullptr : *it;
    }
    return const_cast<GameObject*>(at);
}

Vec3 GameObject::position() const
{
    if (hasLiveBody(*this)) {
        const b2Vec2 p = body_->box2dBody()->GetPosition();
        return {p.x, p.y, worldZ()};
    }
    if (!parent_) {
        return localPosition_;
    }
    // The parent's pose once, for both the plane and the depth.
    const Vec3 above = parent_->position();
    // Scale, then turn, then shift: local (1, 0) under a parent at (10, 0), turned 90 degrees and
    // scaled by 2, becomes (2, 0), then (0, 2), then (10, 2).
    const Vec2 xy =
        above.xy() + math::rotate(scaled(localPosition_.xy(), parent_->lossyScale()), parent_->rotation());
    return {xy.x, xy.y, localPosition_.z + above.z};
}

Vec2 GameObject::planePosition() const
{
    if (hasLiveBody(*this)) {
        const b2Vec2 p = body_->box2dBody()->GetPosition();
        return {p.x, p.y};
    }
    if (!parent_) {
        return localPosition_.xy();
    }
    return parent_->planePosition() +
           math::rotate(scaled(localPosition_.xy(), parent_->lossyScale()), parent_->rotation());
}

float GameObject::worldZ() const
{
    return parent_ ? localPosition_.z + parent_->worldZ() : localPosition_.z;
}

void GameObject::setPosition(Vec3 position)
{
    std::vector<CarriedBody> carried;
    // Must come before any change, because a body's local pose is derived from its parent's
    // present pose.
    collectBodies(*this, carried);
    const Vec3 parentPosition = parent_ ? parent_->position() : Vec3{};
    // Depth is stored here with or without a body, as Box2D knows only the plane.
    localPosition_.z = position.z - parentPosition.z;
    if (hasLiveBody(*this)) {
        b2Body* b = body_->box2dBody();
        b->SetTransform({position.x, position.y}, b->GetAngle());
        b->SetAwake(true); // a moved body must meet what it was moved onto
        moved();
    } else {
        const Vec2 xy = parent_ ? parent_->inverseTransformPoint(position.xy()) : position.xy();
        if (xy.x != localPosition_.x || xy.y != localPosition_.y) {
            moved();
        }
        localPosition_.x = xy.x;
        localPosition_.y = xy.y;
    }
    for (const CarriedBody& c : carried) {
        c.object->setLocalPosition(c.localPosition);
        c.object->setLocalRotation(c.localRotation);
    }
}

// The stored x and y are not kept up while a live body moves, so they are worked back from its
// world position. Only z is read from the stored value.
Vec3 GameObject::localPosition() const
{
    if (!hasLiveBody(*this)) {
        return localPosition_;
    }
    const Vec3 world = position();
    const Vec2 xy = parent_ ? parent_->inverseTransformPoint(world.xy()) : world.xy();
    return {xy.x, xy.y, localPosition_.z};
}

void GameObject::setLocalPosition(Vec3 position)
{
    if (!hasLiveBody(*this)) {
        std::vector<CarriedBody> carried;
        collectBodies(*this, carried);
        if (!(position == localPosition_)) {
            moved();
        }
        localPosition_ = position;
        for (const CarriedBody& c : carried) {
            c.object->setLocalPosition(c.localPosition);
            c.object->setLocalRotation(c.localRotation);
        }
        return;
    }
    // Goes through world space because the body is placed there. `setPosition` takes the parent's
    // depth off again, so the stored z ends as the one given here.
    const Vec2 xy = parent_ ? parent_->transformPoint(position.xy()) : position.xy();
    setPosition({xy.x, xy.y, position.z + (parent_ ? parent_->position().z : 0)});
}

float GameObject::rotation() const
{
    if (hasLiveBody(*this)) {
        return body_->box2dBody()->GetAngle() * math::RAD_TO_DEG;
    }
    // Angles are summed and not wrapped: 300 under a parent at 100 reads 400.
    return localRotation_ + (parent_ ? parent_->rotation() : 0);
}

void GameObject::setRotation(float degrees)
{
    std::vector<CarriedBody> carried;
    collectBodies(*this, carried);
    if (hasLiveBody(*this)) {
        b2Body* b = body_->box2dBody();
        b->SetTransform(b->GetPosition(), degrees * math::DEG_TO_RAD);
        b->SetAwake(true);
        moved();
    } else {
        const float local = degrees - (parent_ ? parent_->rotation() : 0);
        if (local != localRotation_) {
            moved();
        }
        localRotation_ = local;
    }
    for (const CarriedBody& c : carried) {
        c.object->setLocalPosition(c.localPosition);
        c.object->setLocalRotation(c.localRotation);
    }
}

float GameObject::localRotation() const
{
    return hasLiveBody(*this) ? rotation() - (parent_ ? parent_->rotation() : 0) : localRotation_;
}

void GameObject::setLocalRotation(float degrees)
{
    setRotation(degrees + (parent_ ? parent_->rotation() : 0));
}

void GameObject::setLocalScale(Vec3 scale)
{
    std::vector<CarriedBody> carried;
    collectBodies(*this, carried);
    if (!(scale == localScale_)) {
        moved();
    }
    localScale_ = scale;
    for (const CarriedBody& c : carried) {
        c.object->setLocalPosition(c.localPosition);
        c.object->setLocalRotation(c.localRotation);
    }
    // Shapes and joint anchors are made at the scale in force; remake them.
    std::vector<Rigidbody*> bodies;
    // Colliders, joints and mass are done in three passes over the whole tree, so no joint is
    // remade before the colliders of both this object and its descendants, and mass follows when
    // both are done.
    forEachInTree(*this, [&](GameObject& o) {
        for (Collider* c : o.getComponents<Collider>()) {
            c->rebuild();
        }
        if (o.body_) {
            bodies.push_back(o.body_);
        }
    });
    forEachInTree(*this, [](GameObject& o) {
        for (Joint* j : o.getComponents<Joint>()) {
            j->rebuild();
        }
    });
    for (Rigidbody* b : bodies) {
        b->refreshMass();
    }
}

Vec3 GameObject::lossyScale() const
{
    if (!parent_) {
        return localScale_;
    }
    const Vec3 p = parent_->lossyScale();
    return {p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
}

Vec2 GameObject::transformPoint(Vec2 local) const
{
    return position().xy() + math::rotate(scaled(local, lossyScale()), rotation());
}

// Undoes `transformPoint` in reverse order. For an object at (10, 0), turned 90 degrees and scaled
// by 2, the point (10, 2) becomes (0, 2), then (2, 0), then (1, 0). An axis scaled to 0 gives 0.
Vec2 GameObject::inverseTransformPoint(Vec2 world) const
{
    const Vec2 turned = math::rotate(world - position().xy(), -rotation());
    const Vec3 s = lossyScale();
    return {s.x != 0 ? turned.x / s.x : 0, s.y != 0 ? turned.y / s.y : 0};
}

// Takes ownership. The back pointer and the list entry are set before `registerComponent`, so the
// engine gets a component that already knows its object. `raw` stays valid when the list grows,
// since only the owning pointers move.
void GameObject::attach(std::unique_ptr<Component> component)
{
    Component* raw = component.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(component));
    engine_->registerComponent(raw);
}
