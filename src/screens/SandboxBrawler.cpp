/*
 * Drives the ragdolls at each other with forces on the fixed step. awake enters each brawler in a
 * list held by the current Context and onDestroy removes it, so the list's raw pointers do not
 * outlast their components. fixedUpdate takes its target from that list, pushes the body, swings
 * the weapon and then caps the speed.
 */
#include "screens/SandboxBrawler.h"

#include "engine/core/Context.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace {
/// The run's brawlers.
struct Brawlers {
    std::vector<SandboxBrawler*> all;
};
} // namespace

std::vector<SandboxBrawler*>& SandboxBrawler::all()
{
    return Context::current().get<Brawlers>().all;
}

void SandboxBrawler::readFields(const Fields& fields)
{
    fields.read("push", push);
    fields.read("swing", swing);
    fields.read("maxSpeed", maxSpeed);
    fields.read("weapon", weapon);
}

void SandboxBrawler::awake()
{
    body_ = gameObject().getComponent<Rigidbody>();
    all().push_back(this);
}

void SandboxBrawler::onDestroy()
{
    std::erase(all(), this);
}

// Compares squared distances, which sort like real ones without the square root. Returns null when
// no other brawler is active; on a tie the one registered earlier stays.
SandboxBrawler* SandboxBrawler::nearestOther() const
{
    SandboxBrawler* nearest = nullptr;
    float best = 0;
    const Vec2 here = gameObject().position().xy();
    for (SandboxBrawler* other : all()) {
        if (other == this || !other->isActiveAndEnabled()) {
            continue;
        }
        const float d = (other->gameObject().position().xy() - here).lengthSquared();
        if (!nearest || d < best) {
            nearest = other;
            best = d;
        }
    }
    return nearest;
}

void SandboxBrawler::fixedUpdate()
{
    const SandboxBrawler* target = nearestOther();
    if (!body_ || !target) {
        return;
    }
    const Vec2 toTarget = (target->gameObject().position().xy() - gameObject().position().xy()).normalized();
    body_->addForce(toTarget * push);

    // Swing the weapon back and forth across the line to the target.
    if (Rigidbody* w = weapon.get()) {
        // The direction to the target turned a quarter counter-clockwise: (1, 0) gives (0, 1).
        const Vec2 across{-toTarget.y, toTarget.x};
        // At 4 radians per second a full swing takes about 1.57 seconds; adding x shifts the phase
        // by where the brawler stands.
        const float phase = std::sin(static_cast<float>(Time::time()) * 4.0f + gameObject().position().x);
        w->addForce((toTarget * 0.5f + across * phase) * swing);
    }

    const Vec2 v = body_->velocity();
    // Cuts the length and keeps the direction: at a cap of 6, (6, 8) becomes (3.6, 4.8).
    if (v.length() > maxSpeed) {
        body_->setVelocity(v.normalized() * maxSpeed);
    }
}
