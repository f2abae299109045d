/*
 * Forwards delivery and emptying of the argument-less handler list to its signal.
 */
#include "services/EventBase.h"

EventBase::~EventBase() = default;

void EventBase::Publish()
{
    _actions.raise();
}

void EventBase::Clear()
{
    _actions.clear();
}
