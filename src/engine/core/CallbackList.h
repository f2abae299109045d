#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

/// An ordered list of handlers: subscribing appends one, raising calls each in subscription order.
///
/// A subscription is a `Connection`: when it is dropped or disconnected its handler leaves the list,
/// so a destroyed subscriber is never called. A connection outliving its list is harmless.
/// Handlers may subscribe or disconnect while the list is raised: one disconnected during a raise is
/// not called later in it, one added during a raise is first called by the next raise.
///
/// Main thread only.
template <class... Args> class CallbackList {
    struct Entry {
        std::uint64_t id;
        std::function<void(const Args&...)> handler;
    };
    struct State {
        std::vector<Entry> entries;
        std::uint64_t nextId = 1;
    };

public:
    using Handler = std::function<void(const Args&...)>;

    /// One subscribed handler; move-only, and it unsubscribes when it dies.
    class Connection {
    public:
        Connection() = default;
        Connection(Connection&& other) noexcept
            : state_(std::move(other.state_)), id_(std::exchange(other.id_, 0))
        {
        }
        Connection& operator=(Connection&& other) noexcept
        {
            if (this != &other) {
                disconnect();
                state_ = std::move(other.state_);
                id_ = std::exchange(other.id_, 0);
            }
            return *this;
        }
        Connection(const Connection&) = delete;
        Connection& operator=(const Connection&) = delete;
        ~Connection() { disconnect(); }

        /// Removes the handler from its list; nothing happens if it is gone already.
        void disconnect()
        {
            if (auto state = state_.lock()) {
                std::erase_if(state->entries, [this](const Entry& e) { return e.id == id_; });
            }
            state_.reset();
            id_ = 0;
        }
        /// Whether the handler is still in a live list.
        [[nodiscard]] bool connected() const
        {
            auto state = state_.lock();
            return state && std::any_of(state->entries.begin(), state->entries.end(),
                                        [this](const Entry& e) { return e.id == id_; });
        }

    private:
        friend class CallbackList;
        Connection(std::weak_ptr<State> state, std::uint64_t id) : state_(std::move(state)), id_(id) {}
        std::weak_ptr<State> state_;
        std::uint64_t id_ = 0;
    };

    CallbackList() = default;
    CallbackList(const CallbackList&) = delete;
    CallbackList& operator=(const CallbackList&) = delete;

    /// Appends `handler`; it stays subscribed as long as the returned connection.
    [[nodiscard]] Connection subscribe(Handler handler)
    {
        const std::uint64_t id = state_->nextId++;
        state_->entries.push_back({id, std::move(handler)});
        return Connection(state_, id);
    }

    /// Calls every handler in subscription order.
    void raise(const Args&... args) const
    {
        const std::shared_ptr<State> state = state_; // the owner may die in a handler
        const std::vector<Entry> snapshot = state->entries;
        for (const Entry& entry : snapshot) {
            const bool stillSubscribed = std::any_of(state->entries.begin(), state->entries.end(),
                                                     [&](const Entry& e) { return e.id == entry.id; });
            if (stillSubscribed) {
                entry.handler(args...);
            }
        }
    }

    /// The number of subscribed handlers.
    [[nodiscard]] std::size_t size() const { return state_->entries.size(); }

private:
    std::shared_ptr<State> state_ = std::make_shared<State>();
};
