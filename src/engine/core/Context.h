#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

class Engine;

/// Every service a run has, owned in one place: the event bus, the preference store in use, the
/// resource caches, input, audio, the random source, the report, the sound manager and the ad
/// services, the pilots asked for, and so on. Each service is one object of its own type, made on
/// first use (`get`) or put in (`emplace`), and destroyed with the context, the last made first.
///
/// The engine owns one, made fresh with it; the class-wide accessors (`Random`, `Input`,
/// `EventService::Instance`, `Data`, ...) are views of the current one. A test without an engine
/// makes its own. Contexts nest: the one made last is current until it goes, then the one before.
/// One that goes out of turn (an engine replaced by a newer one) leaves the others as they were,
/// and is current again while its own services are destroyed.
///
/// Everything runs on the main thread; a service is never reached from another one.
class Context {
public:
    /// Made current at once.
    Context();
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    /// The context that runs now; there must be one (the process stops, saying so, if not).
    /// Inline: the accessors reach it many times a frame.
    [[nodiscard]] static Context& current()
    {
        if (!current_) {
            noContext();
        }
        return *current_;
    }
    [[nodiscard]] static Context* currentOrNull() { return current_; }

    /// The engine this context belongs to; null for a context of its own (a test's).
    [[nodiscard]] Engine* engine() const { return engine_; }

    /// The service of type T, default-made on first use.
    template <class T> [[nodiscard]] T& get()
    {
        if (T* found = find<T>()) {
            return *found;
        }
        return emplace<T>();
    }
    /// The service of type T, or null if none was made.
    template <class T> [[nodiscard]] T* find() const
    {
        const std::size_t slot = slotOf<T>();
        return slot < slots_.size() ? static_cast<T*>(slots_[slot]) : nullptr;
    }
    /// Puts in a service of type T made from `args`, in place of any there was.
    template <class T, class... Args> T& emplace(Args&&... args)
    {
        auto made = std::make_unique<T>(std::forward<Args>(args)...);
        T& service = *made;
        put(slotOf<T>(), made.release(), [](void* p) { delete static_cast<T*>(p); });
        return service;
    }

private:
    friend class ContextScope;
    friend class Engine;

    /// One small number per service type, the same in every context, given on the type's first
    /// use: its place in `slots_` (the accessors run many times a frame, so no hashing).
    template <class T> [[nodiscard]] static std::size_t slotOf()
    {
        static const std::size_t slot = newSlot();
        return slot;
    }
    [[nodiscard]] static std::size_t newSlot();

    /// Makes `context` current and returns the one that was.
    static Context* exchangeCurrent(Context* context);
    /// Says that no context runs, and stops the process.
    [[noreturn]] static void noContext();

    /// The one process-wide pointer: which context the accessors read. Set and reset only by the
    /// contexts themselves, innermost last.
    static inline Context* current_ = nullptr;

    struct Entry {
        std::size_t slot;
        void* value;
        void (*destroy)(void*);
    };
    void put(std::size_t slot, void* value, void (*destroy)(void*));

    std::vector<Entry> entries_; ///< in the order they were made
    std::vector<void*> slots_;   ///< by type's slot: the service, or null
    Engine* engine_ = nullptr;
    Context* previous_ = nullptr;
};
