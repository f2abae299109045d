/*
 * Eases the object towards its target in fixed steps, closing a share of the gap each time and
 * keeping its own z.
 */
#include "battle/FollowTarget.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <algorithm>

void FollowTarget::readFields(const Fields& fields)
{
    fields.read("target", target);
}

void FollowTarget::fixedUpdate()
{
    GameObject* followed = target.get();
    if (!followed) {
        return;
    }
    // A 0.02 s step gives t = 0.1, a tenth of the gap; the clamp keeps steps beyond 0.2 s from
    // overshooting.
    const float t = std::clamp(Time::deltaTime() * 5.0f, 0.0f, 1.0f);
    const Vec3 p = gameObject().position();
    const Vec3 aim = followed->position();
    gameObject().setPosition({p.x + (aim.x - p.x) * t, p.y + (aim.y - p.y) * t, p.z});
}
