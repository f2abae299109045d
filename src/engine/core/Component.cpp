/*
 * Ties a component to its engine: delayed calls and routines go to the engine's scheduler with
 * this component as their owner, and enabling goes through the engine's hook functions. All of it
 * is reached through gameObject_, so the component must already be on an object. The default step,
 * frame and contact hooks set a bit by which the engine stops calling them.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

Component::~Component() = default;

std::string Component::typeName() const
{
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
    // A failed demangling leaves the raw typeid name as the text; std::free accepts the null
    // pointer of that case.
    std::string text = status == 0 && name ? name : typeid(*this).name();
    std::free(name);
    return text;
}

void Component::logError(const char* what, const char* error) const
{
    Log::error(typeName() + " on \"" + gameObject_->name() + "\", " + what + ": " + error);
}

Engine& Component::engine() const
{
    return gameObject_->engine();
}

void Component::setEnabled(bool enabled)
{
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    ++engine().componentsGeneration_;
    // Before awake only the flag changes: wakeComponent reads it after awake and runs onEnable
    // then.
    if (destroyed_ || !awoken_ || !gameObject_->activeInHierarchy()) {
        return;
    }
    if (enabled) {
        engine().enableHook(*this);
    } else {
        engine().disableHook(*this);
    }
}

void Component::fixedUpdate()
{
    // An override must not call this base version: the bit would take the component off the
    // engine's step list.
    unusedHooks_ |= FIXED_UPDATE;
}

void Component::update()
{
    unusedHooks_ |= UPDATE;
}

void Component::lateUpdate()
{
    unusedHooks_ |= LATE_UPDATE;
}

void Component::onCollisionEnter(const Collision& /*collision*/)
{
    unusedHooks_ |= COLLISION_ENTER;
}

bool Component::isActiveAndEnabled() const
{
    return enabled_ && !destroyed_ && gameObject_->activeInHierarchy();
}

void Component::invoke(std::string_view purpose, float seconds, std::function<void()> fn, TimeBase base)
{
    engine().scheduler_.schedule(this, purpose, seconds, std::move(fn), base, true);
}

void Component::invokeAnother(std::string_view purpose, float seconds, std::function<void()> fn,
                              TimeBase base)
{
    engine().scheduler_.schedule(this, purpose, seconds, std::move(fn), base, false);
}

void Component::cancelInvoke(std::string_view purpose)
{
    engine().scheduler_.cancel(this, purpose, false);
}

void Component::cancelInvoke()
{
    engine().scheduler_.cancel(this, {}, true);
}

bool Component::isInvoking(std::string_view purpose) const
{
    return engine().scheduler_.hasPending(this, purpose);
}

void Component::startRoutine(std::string_view name, Routine routine)
{
    engine().scheduler_.startRoutine(this, name, std::move(routine));
}

void Component::stopRoutine(std::string_view name)
{
    engine().scheduler_.stopRoutines(this, name, false);
}

void Component::stopAllRoutines()
{
    engine().scheduler_.stopRoutines(this, {}, true);
}
