#include "screens/SandboxPart.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/physics/Collision.h"
#include "engine/platform/Report.h"

namespace {
long contactCount = 0;

const GameObject& rootOf(const GameObject& o)
{
    const GameObject* at = &o;
    while (at->parent()) {
        at = at->parent();
    }
    return *at;
}
} // namespace

long SandboxPart::contacts()
{
    return contactCount;
}

void SandboxPart::onCollisionEnter(const Collision& collision)
{
    if (collision.other->getComponent<SandboxPart>() && &rootOf(*collision.other) != &rootOf(gameObject())) {
        ++contactCount;
        Report::set("contacts", contactCount);
    }
}
