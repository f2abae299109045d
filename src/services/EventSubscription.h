#pragma once

#include <memory>
#include <utility>

/// One subscription to an event, as returned by Subscribe. When it is destroyed, or assigned over,
/// it unsubscribes its (receiver, operation) pair, so a component keeps it as a member and its
/// handler leaves the bus with it. Move-only; an empty one (default-made or moved from) does nothing.
///
/// It ends the pair, not a count: if the same pair was subscribed twice, or subscribed again after
/// a Clear, the first of its subscriptions to die takes it off the bus. Safe after the event itself
/// is gone (EventService::ClearAll).
class EventSubscription {
public:
    /// Takes one handler off one event's list when destroyed; made by that list.
    class Link {
    public:
        Link() = default;
        Link(const Link&) = delete;
        Link& operator=(const Link&) = delete;
        virtual ~Link() = default;
    };

    EventSubscription() = default;
    explicit EventSubscription(std::unique_ptr<Link> link) : _link(std::move(link)) {}

    /// Unsubscribes now; afterwards the object is empty.
    void reset() { _link.reset(); }

    /// False once reset or moved from.
    [[nodiscard]] bool active() const { return _link != nullptr; }

private:
    std::unique_ptr<Link> _link;
};
