#include "engine/physics/CapsuleCollider.h"

#include "engine/core/Fields.h"
#include "engine/physics/PhysicsLimits.h"

#include <algorithm>
#include <cmath>

Collider::Shape CapsuleCollider::shape() const
{
    // Work in a vertical frame: `r` is the end radius, `h` the distance from centre to an end's centre.
    const bool vertical = direction == Direction::Vertical;
    const float width = vertical ? size.x : size.y;
    const float length = vertical ? size.y : size.x;
    const float r = width * 0.5f;
    const float h = std::max(0.0f, length * 0.5f - r);
    Shape s;
    // Four points on each round end: at 0°, 60°, 120° and 180° of its half circle.
    for (int end = 0; end < 2; ++end) {
        const float sign = end == 0 ? 1.0f : -1.0f;
        for (int i = 0; i < 4; ++i) {
            const float a = (end == 0 ? 0.0f : 180.0f) + 60.0f * i;
            const Vec2 p{r * std::cos(a * math::DEG_TO_RAD), sign * h + r * std::sin(a * math::DEG_TO_RAD)};
            s.points.push_back(offset + (vertical ? p : Vec2{p.y, -p.x}));
        }
    }
    return s;
}

void CapsuleCollider::readFields(const Fields& fields)
{
    Collider::readFields(fields);
    fields.read("size", size, PhysicsLimits::EXTENT);
    if (fields.has("direction")) {
        std::string text = "vertical";
        fields.read("direction", text);
        direction = text == "horizontal" ? Direction::Horizontal : Direction::Vertical;
    }
}
