#pragma once

#include "services/EventBase.h"

/// Base of the events that carry one argument of type T. Next to the inherited argument-less list
/// it keeps its own list of handlers taking T; the game's events use only that one.
template <class T> class EventBaseArg : public EventBase {
public:
    using EventBase::Publish;
    using EventBase::Subscribe;
    using EventBase::Unsubscribe;

    /// Appends receiver->op; does nothing if that pair is subscribed already. The returned
    /// subscription unsubscribes the pair when it dies.
    template <class R>
    [[nodiscard]] EventSubscription Subscribe(std::type_identity_t<R>* receiver, void (R::*op)(T))
    {
        return _actions.connect(receiver, op);
    }

    /// Removes receiver->op if subscribed; the other handlers keep their order.
    template <class R> void Unsubscribe(std::type_identity_t<R>* receiver, void (R::*op)(T))
    {
        _actions.disconnect(receiver, op);
    }

    /// Calls every one-argument handler in subscription order, each with the same payload. Errors
    /// and changes during delivery are handled as by EventBase::Publish.
    void Publish(T payload) { _actions.raise(payload); }

    /// Empties the one-argument list, then the inherited one.
    void Clear()
    {
        _actions.clear();
        EventBase::Clear();
    }

protected:
    EventBaseArg() = default;

private:
    Signal<T> _actions;
};
