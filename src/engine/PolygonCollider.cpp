/*
 * Builds the collision shape from the polygon's points, each shifted by the collider's offset.
 */
#include "engine/PolygonCollider.h"

#include "engine/Fields.h"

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
    fields.read("points", points);
}
