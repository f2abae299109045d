#pragma once

#include "services/EventSubscription.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <vector>

/// Raised to the publisher when a handler changed the subscriber list that is delivering to it.
class InvalidOperationError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

/// A receiver and one of its member operations taking Args. Two handlers are equal when both the
/// receiver and the operation are the same. Small and trivially copyable, so a delivery can hold the
/// handler it is calling while the list it came from changes underneath.
template <class... Args> class EventHandler {
public:
    template <class R>
    EventHandler(R* receiver, void (R::*op)(Args...)) : _receiver(receiver), _call(&call<R>), _same(&same<R>)
    {
        static_assert(sizeof(op) <= sizeof(_op), "member operation does not fit the handler");
        assert(receiver != nullptr && op != nullptr);
        std::memcpy(_op, &op, sizeof(op));
    }

    void operator()(Args&... args) const { _call(_receiver, _op, args...); }

    friend bool operator==(const EventHandler& a, const EventHandler& b)
    {
        // The comparison thunk stands for the receiver's class: only with the same class do both
        // operations have one type and can be compared.
        return a._receiver == b._receiver && a._same == b._same && a._same(a._op, b._op);
    }

private:
    struct Probe;
    template <class R> using Op = void (R::*)(Args...);
    using Call = void (*)(void* receiver, const unsigned char* op, Args&... args);
    using Same = bool (*)(const unsigned char* a, const unsigned char* b);

    template <class R> static Op<R> load(const unsigned char* op)
    {
        Op<R> fn = nullptr;
        std::memcpy(&fn, op, sizeof(fn));
        return fn;
    }

    template <class R> static void call(void* receiver, const unsigned char* op, Args&... args)
    {
        (static_cast<R*>(receiver)->*load<R>(op))(args...);
    }

    template <class R> static bool same(const unsigned char* a, const unsigned char* b)
    {
        return load<R>(a) == load<R>(b);
    }

    void* _receiver;
    Call _call;
    Same _same;
    // A member operation pointer of an incomplete class has the most general layout, so any fits.
    unsigned char _op[sizeof(void(Probe::*)())];
};

/// An ordered list of handlers without duplicates that notices changes made while it delivers.
template <class... Args> class EventHandlerList {
public:
    using Handler = EventHandler<Args...>;

    /// Appends the handler unless an equal one is in the list.
    void add(const Handler& handler)
    {
        if (std::find(_handlers.begin(), _handlers.end(), handler) != _handlers.end()) {
            return;
        }
        _handlers.push_back(handler);
        ++_version;
    }

    /// Removes the equal handler if there is one; the others keep their order.
    void remove(const Handler& handler)
    {
        const auto found = std::find(_handlers.begin(), _handlers.end(), handler);
        if (found == _handlers.end()) {
            return;
        }
        _handlers.erase(found);
        ++_version;
    }

    void clear()
    {
        _handlers.clear();
        ++_version;
    }

    /// Calls every handler in order, walking the live list without copying it. A handler's error
    /// passes through unchanged and ends the delivery. A change to the list by a handler ends it
    /// with InvalidOperationError once that handler returns; the change stays.
    void deliver(Args&... args)
    {
        const std::size_t version = _version;
        for (std::size_t i = 0; i < _handlers.size(); ++i) {
            // The call may move or shrink the list, so it runs from a copy of the handler.
            const Handler handler = _handlers[i];
            handler(args...);
            if (_version != version) {
                throw InvalidOperationError(
                    "event subscriber list was modified during delivery; subscribe, unsubscribe and clear "
                    "outside the event's own handlers (for instance from a delayed call)");
            }
        }
    }

private:
    std::vector<Handler> _handlers;
    std::size_t _version = 0;
};

/// A list of handlers that is absent until the first Subscribe and is shared with the subscriptions
/// made from it, which watch it without keeping it alive.
template <class... Args> class EventHandlers {
public:
    using Handler = EventHandler<Args...>;

    [[nodiscard]] EventSubscription add(const Handler& handler)
    {
        if (!_list) {
            _list = std::make_shared<EventHandlerList<Args...>>();
        }
        _list->add(handler);
        return EventSubscription(std::make_unique<Link>(_list, handler));
    }

    void remove(const Handler& handler)
    {
        if (_list) {
            _list->remove(handler);
        }
    }

    void clear()
    {
        if (_list) {
            _list->clear();
        }
    }

    void deliver(Args&... args)
    {
        if (_list) {
            _list->deliver(args...);
        }
    }

private:
    class Link final : public EventSubscription::Link {
    public:
        Link(const std::shared_ptr<EventHandlerList<Args...>>& list, const Handler& handler)
            : _list(list), _handler(handler)
        {
        }
        ~Link() override
        {
            if (const auto list = _list.lock()) {
                list->remove(_handler);
            }
        }

    private:
        std::weak_ptr<EventHandlerList<Args...>> _list;
        Handler _handler;
    };

    std::shared_ptr<EventHandlerList<Args...>> _list;
};

/// Base of every event: an ordered list of argument-less handlers, each a (receiver, member
/// operation) pair, delivered synchronously in subscription order. EventService keeps one object per
/// event type. Subscribers keep the EventSubscription that Subscribe returns as a member, which
/// unsubscribes the same pair when they are destroyed.
/// @warning A handler must not subscribe to, unsubscribe from or clear the event delivering to it.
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
        return _actions.add({receiver, op});
    }

    /// Removes receiver->op if subscribed; the other handlers keep their order.
    template <class R> void Unsubscribe(std::type_identity_t<R>* receiver, void (R::*op)())
    {
        _actions.remove({receiver, op});
    }

    /// Calls every argument-less handler in subscription order. A handler's error ends the delivery
    /// and reaches the caller unchanged; a change to this list by a handler raises InvalidOperationError.
    void Publish();

    /// Empties the argument-less list.
    void Clear();

    /// True while a Publish of this event runs, nested ones included.
    [[nodiscard]] bool isDelivering() const { return _deliveries > 0; }

protected:
    EventBase() = default;

    /// Marks a delivery of the event as running for as long as it lives.
    class DeliveryScope {
    public:
        explicit DeliveryScope(EventBase& event) : _event(event) { ++_event._deliveries; }
        ~DeliveryScope() { --_event._deliveries; }
        DeliveryScope(const DeliveryScope&) = delete;
        DeliveryScope& operator=(const DeliveryScope&) = delete;

    private:
        EventBase& _event;
    };

private:
    EventHandlers<> _actions;
    int _deliveries = 0;
};
