#include "services/EventService.h"

#include "engine/core/Context.h"

EventService& EventService::Instance()
{
    return Context::current().get<EventService>();
}

void EventService::ClearAll()
{
    // An event's lists empty as it goes, and a Signal may go during its own raise: a delivery running
    // now calls no one after its current handler.
    _eventBases.clear();
}
