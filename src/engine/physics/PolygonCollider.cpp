/*
 * Turns template points into a collider shape, moving each by the offset: with offset (1, 0), (2,
 * 3) becomes (3, 3).
 */
#include "engine/physics/PolygonCollider.h"

#include "engine/core/Fields.h"
#include "engine/physics/PhysicsLimits.h"

Collider::Shape PolygonCollider::shape() const
{
    Shape s;
    for (Vec2 p : points) {
        s.points.push_back(offset + p);
    }
    return s;
}

void PolygonCollider::readFields(const Fields& fields)
{
    Collider::readFields(fields);
    fields.read("points", points, PhysicsLimits::POSITION);
}
