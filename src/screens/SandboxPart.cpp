/*
 * Counts touches between ragdolls, telling them apart by the topmost ancestor of each part. The
 * count lives in the current Context, and every increase is also passed to Report.
 */
#include "screens/SandboxPart.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/physics/Collision.h"
#include "engine/platform/Report.h"

namespace {
/// The run's touches between parts of different ragdolls.
struct Contacts {
    long count = 0;
};

const GameObject& rootOf(const GameObject& o)
{
    const GameObject* at = &o;
    while (at->parent()) {
        at = at->parent();
    }
    return *at;
}
} // namespace

// Looks the counter up with find; without a context, or before a counter exists, the answer is 0.
long SandboxPart::contacts()
{
    const Context* context = Context::currentOrNull();
    const Contacts* contacts = context ? context->find<Contacts>() : nullptr;
    return contacts ? contacts->count : 0;
}

void SandboxPart::onCollisionEnter(const Collision& collision)
{
    // Parts of one ragdoll share a root, so its limbs knocking together do not count.
    if (collision.other->getComponent<SandboxPart>() && &rootOf(*collision.other) != &rootOf(gameObject())) {
        long& count = Context::current().get<Contacts>().count;
        ++count;
        Report::set("contacts", count);
    }
}
