/*
 * Describes a disc by centre and radius, leaving the object's scale to Collider, and loads the
 * radius after the shared fields.
 */
#include "engine/physics/CircleCollider.h"

#include "engine/core/Fields.h"
#include "engine/physics/PhysicsLimits.h"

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
    fields.read("radius", radius, PhysicsLimits::EXTENT);
}
