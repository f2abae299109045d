#include "services/EventBase.h"

EventBase::~EventBase() = default;

void EventBase::Publish()
{
    DeliveryScope scope(*this);
    _actions.deliver();
}

void EventBase::Clear()
{
    _actions.clear();
}
