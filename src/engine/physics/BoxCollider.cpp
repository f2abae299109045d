/*
 * Supplies a box as four corner points, which Collider scales, places and hands to Box2D.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Fields.h"
#include "engine/physics/PhysicsLimits.h"

Collider::Shape BoxCollider::shape() const
{
    const Vec2 h = size * 0.5f;
    Shape s;
    for (Vec2 corner : {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{h.x, h.y}, Vec2{-h.x, h.y}}) {
        // Rotating before adding the offset turns the box about its own centre, not about the
        // object's origin.
        s.points.push_back(offset + math::rotate(corner, angle));
    }
    return s;
}

void BoxCollider::readFields(const Fields& fields)
{
    Collider::readFields(fields);
    fields.read("size", size, PhysicsLimits::EXTENT);
    fields.read("angle", angle, PhysicsLimits::ANGLE);
}
