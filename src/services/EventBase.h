#pragma once

#include "engine/core/Signal.h"
#include "services/EventSubscription.h"

#include <type_traits>

/// Base of every event: an ordered list of argument-less handlers, each a (receiver, member
/// operation) pair, delivered synchronously in subscription order. EventService keeps one object per
/// event type. Subscribers keep the EventSubscription that Subscribe returns as a member, which
/// unsubscribes the same pair when they are destroyed.
///
/// Changes to the list during a delivery follow the rule of every Signal: a handler subscribed during
/// a Publish is first called by the next one, a handler unsubscribed (or cleared) during a Publish is
/// not called later in it.
class EventBase {
public:
    EventBase(const EventBase&) = delete;
    EventBase& operator=(const EventBase&) = delete;
    virtual ~EventBase() = 0;

    /// Appends receiver->op; does nothing if that pair is subscribed already. The returned
    /// subscription unsubscribes the pair when it dies.
    template <class R>
    [[nodiscard]] EventSubscription Subscribe(std::type_identity_t<R>* receiver, void (R::*op)())
    {
        return _actions.connect(receiver, op);
    }

    /// Removes receiver->op if subscribed; the other handlers keep their order.
    template <class R> void Unsubscribe(std::type_identity_t<R>* receiver, void (R::*op)())
    {
        _actions.disconnect(receiver, op);
    }

    /// Calls every argument-less handler in subscription order. A handler's error ends the delivery
    /// and reaches the caller unchanged.
    void Publish();

    /// Empties the argument-less list.
    void Clear();

protected:
    EventBase() = default;

private:
    Signal<> _actions;
};
