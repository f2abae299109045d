#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

Component::~Component() = default;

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
    if (destroyed_ || !awoken_ || !gameObject_->activeInHierarchy()) {
        return;
    }
    if (enabled) {
        engine().enableHook(*this);
    } else {
        engine().disableHook(*this);
    }
}

bool Component::isActiveAndEnabled() const
{
    return enabled_ && !destroyed_ && gameObject_->activeInHierarchy();
}

void Component::invoke(std::string_view purpose, float seconds, std::function<void()> fn, TimeBase base)
{
    engine().schedule(this, purpose, seconds, std::move(fn), base, true);
}

void Component::invokeAnother(std::string_view purpose, float seconds, std::function<void()> fn,
                              TimeBase base)
{
    engine().schedule(this, purpose, seconds, std::move(fn), base, false);
}

void Component::cancelInvoke(std::string_view purpose)
{
    engine().cancel(this, purpose, false);
}

void Component::cancelInvoke()
{
    engine().cancel(this, {}, true);
}

bool Component::isInvoking(std::string_view purpose) const
{
    return engine().hasPending(this, purpose);
}

void Component::startRoutine(std::string_view name, Routine routine)
{
    engine().startRoutine(this, name, std::move(routine));
}

void Component::stopRoutine(std::string_view name)
{
    engine().stopRoutines(this, name, false);
}

void Component::stopAllRoutines()
{
    engine().stopRoutines(this, {}, true);
}
