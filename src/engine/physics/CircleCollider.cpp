#include "engine/physics/CircleCollider.h"

#include "engine/core/Fields.h"

Collider::Shape CircleCollider::shape() const
{
    Shape s;
    s.circle = true;
    s.center = offset;
    s.radius = radius;
    return s;
}

void CircleCollider::readFields(const Fields& fields)
{
    Collider::readFields(fields);
    fields.read("radius", radius);
}
