#include "services/EventService.h"

EventService& EventService::Instance()
{
    // Never deleted: a subscriber destroyed during shutdown must still find the registry.
    static EventService* const instance = new EventService();
    return *instance;
}

void EventService::ClearAll()
{
    for (const auto& [type, event] : _eventBases) {
        if (event->isDelivering()) {
            throw InvalidOperationError("EventService::ClearAll called while an event is delivering; "
                                        "clear the registry outside event handlers");
        }
    }
    // Destroying the events drops their subscriber lists with them.
    _eventBases.clear();
}
