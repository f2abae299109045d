#pragma once

#include "engine/core/Connection.h"

/// One subscription to an event, as returned by Subscribe: a connection to the event's signal, which
/// unsubscribes its (receiver, operation) pair when it dies, so a component keeps it as a member and
/// its handler leaves the bus with it. Subscribing the same pair twice gives two subscriptions to one
/// handler; the first of them to die takes it off the bus. Safe after the event itself is gone
/// (EventService::ClearAll).
using EventSubscription = Connection;
