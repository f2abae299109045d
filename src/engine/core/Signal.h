#pragma once

#include "engine/core/Connection.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

/// The one kind of callback: an ordered list of handlers taking Args, raised synchronously in the
/// order they were connected. Every notification a part gives to whoever listens (a tap, a value
/// changed, an ad closed, the event bus's events) is a Signal; plain `std::function` stays for
/// one-shot work (delayed calls, a request's completion) and for hooks that answer a question.
///
/// Each `connect` returns a `Connection` that takes the handler off when it dies, so a destroyed
/// subscriber is never called; `attach` ties a handler to the signal's own life instead. A receiver
/// and one of its member operations are connected once: connecting an equal pair again returns
/// another connection to the same handler.
///
/// Changes while the signal is raised, by its handlers or anyone they call, follow one rule: a handler
/// connected during a raise is first called by the next raise (one begun after it was connected); a
/// handler disconnected during a raise is not called later in it. Clearing or destroying the signal
/// during a raise disconnects every handler, so the raise ends after the running one. A handler's
/// error ends the raise and reaches the caller unchanged; the error itself changes no connection.
///
/// A raise walks the list in place and allocates nothing. Main thread only.
template <class... Args> class Signal {
public:
    /// What a handler is: anything callable with Args.
    using Handler = std::function<void(Args...)>;
    using Connection = ::Connection;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    ~Signal() { clear(); }

    /// Appends `handler`; it stays connected as long as the returned connection. An empty handler
    /// adds nothing and gives an empty connection.
    [[nodiscard]] Connection connect(Handler handler)
    {
        if (!handler) {
            return {};
        }
        return add(std::move(handler), {});
    }

    /// Appends `handler` for as long as the signal lives (or until `clear`): for a handler a scene
    /// wires between objects that end together, such as a button and the flow of its screen, so that
    /// it ends with the signal's owner. A subscriber that may die first uses `connect`. An empty
    /// handler adds nothing.
    void attach(Handler handler) { connect(std::move(handler)).release(); }

    /// Appends receiver->op, unless that pair is connected already: then the returned connection
    /// names the handler in place, which keeps its position.
    template <class R>
    [[nodiscard]] Connection connect(std::type_identity_t<R>* receiver, void (R::*op)(Args...))
    {
        const Key key(receiver, op);
        if (state_) {
            if (const Slot* slot = state_->find(key)) {
                return Connection(state_, slot->id);
            }
        }
        return add([receiver, op](Args... args) { (receiver->*op)(args...); }, key);
    }

    /// Takes receiver->op off if it is connected; the others keep their order.
    template <class R> void disconnect(std::type_identity_t<R>* receiver, void (R::*op)(Args...))
    {
        if (state_) {
            if (const Slot* slot = state_->find(Key(receiver, op))) {
                state_->disconnect(slot->id);
            }
        }
    }

    /// Disconnects every handler.
    void clear()
    {
        if (state_) {
            state_->clear();
        }
    }

    /// Calls every connected handler in order with the same arguments.
    void raise(std::type_identity_t<Args>... args) const
    {
        if (!state_) {
            return;
        }
        // Only the local reference is used from here on: a handler may destroy this signal.
        const std::shared_ptr<State> state = state_;
        const Raising raising(*state);
        const std::size_t count = state->slots.size(); // later ones were connected during this raise
        for (std::size_t i = 0; i < count; ++i) {
            // Slots keep their place until the outermost raise ends, even as the list grows.
            const Slot& slot = *state->slots[i];
            if (slot.id != 0) {
                slot.handler(args...);
            }
        }
    }

    /// Whether no handler is connected.
    [[nodiscard]] bool empty() const { return size() == 0; }

    /// The number of connected handlers.
    [[nodiscard]] std::size_t size() const
    {
        return state_ ? static_cast<std::size_t>(std::count_if(state_->slots.begin(), state_->slots.end(),
                                                               [](const auto& s) { return s->id != 0; }))
                      : 0;
    }

private:
    /// Identifies a (receiver, member operation) pair, so an equal one is connected once.
    class Key {
    public:
        Key() = default;
        template <class R> Key(R* receiver, void (R::*op)(Args...)) : receiver_(receiver), same_(&same<R>)
        {
            static_assert(sizeof(op) <= sizeof(op_), "member operation does not fit the key");
            assert(receiver != nullptr && op != nullptr);
            std::memcpy(op_, &op, sizeof(op));
        }

        [[nodiscard]] bool empty() const { return same_ == nullptr; }

        friend bool operator==(const Key& a, const Key& b)
        {
            // The comparison thunk stands for the receiver's class: only with the same class do both
            // operations have one type and can be compared.
            return a.receiver_ == b.receiver_ && a.same_ == b.same_ && a.same_ && a.same_(a.op_, b.op_);
        }

    private:
        struct Probe;
        using Same = bool (*)(const unsigned char* a, const unsigned char* b);

        template <class R> static bool same(const unsigned char* a, const unsigned char* b)
        {
            using Op = void (R::*)(Args...);
            Op x = nullptr;
            Op y = nullptr;
            std::memcpy(&x, a, sizeof(Op));
            std::memcpy(&y, b, sizeof(Op));
            return x == y;
        }

        const void* receiver_ = nullptr;
        Same same_ = nullptr;
        // A member operation pointer of an incomplete class has the most general layout, so any fits.
        unsigned char op_[sizeof(void(Probe::*)())] = {};
    };

    struct Slot {
        std::uint64_t id; ///< 0 once disconnected, until the outermost raise ends and drops it
        Handler handler;
        Key key;
    };

    class State final : public Connection::Source {
    public:
        /// Each slot on the heap, so that one being called stays put while the list grows.
        std::vector<std::unique_ptr<Slot>> slots;
        std::uint64_t nextId = 1;
        int raises = 0;       ///< raises running, nested ones included
        bool dropped = false; ///< a slot was disconnected during a raise

        void disconnect(std::uint64_t id) override
        {
            const auto found = std::find_if(slots.begin(), slots.end(),
                                            [id](const auto& s) { return id != 0 && s->id == id; });
            if (found == slots.end()) {
                return;
            }
            if (raises > 0) {
                (*found)->id = 0;
                dropped = true;
            } else {
                slots.erase(found);
            }
        }

        [[nodiscard]] bool connected(std::uint64_t id) const override
        {
            return id != 0 &&
                   std::any_of(slots.begin(), slots.end(), [id](const auto& s) { return s->id == id; });
        }

        void clear()
        {
            if (raises > 0) {
                for (const auto& slot : slots) {
                    slot->id = 0;
                }
                dropped = true;
            } else {
                slots.clear();
            }
        }

        [[nodiscard]] const Slot* find(const Key& key) const
        {
            const auto found = std::find_if(slots.begin(), slots.end(),
                                            [&key](const auto& s) { return s->id != 0 && s->key == key; });
            return found == slots.end() ? nullptr : found->get();
        }
    };

    /// Counts a raise as running for as long as it lives; the last one out drops disconnected slots.
    class Raising {
    public:
        explicit Raising(State& state) : state_(state) { ++state_.raises; }
        ~Raising()
        {
            if (--state_.raises == 0 && state_.dropped) {
                std::erase_if(state_.slots, [](const auto& s) { return s->id == 0; });
                state_.dropped = false;
            }
        }
        Raising(const Raising&) = delete;
        Raising& operator=(const Raising&) = delete;

    private:
        State& state_;
    };

    Connection add(Handler handler, const Key& key)
    {
        if (!state_) {
            state_ = std::make_shared<State>();
        }
        const std::uint64_t id = state_->nextId++;
        state_->slots.push_back(std::make_unique<Slot>(Slot{id, std::move(handler), key}));
        return Connection(state_, id);
    }

    // Absent until the first connect; shared with the connections, which watch it without keeping it.
    std::shared_ptr<State> state_;
};
