#include "services/EventService.h"

EventService& EventService::Instance()
{
    // Never deleted: a subscriber destroyed during shutdown must still find the registry.
    static EventService* const instance = new EventService();
    return *instance;
}

void EventService::ClearAll()
{
    // An event's lists empty as it goes, and a Signal may go during its own raise: a delivery running
    // now calls no one after its current handler.
    _eventBases.clear();
}
