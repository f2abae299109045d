#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class Engine;

/// The engine's delayed calls and routines, each owned by a component (or, for calls, by the
/// engine itself). Calls wait in a queue ordered by due time and then by the order they were
/// made, one queue per clock; routines resume in the order they started.
class Scheduler {
public:
    /// Delays and waits come in float seconds, which miss their decimal value by a few parts in
    /// 1e8 (0.2f is 0.2 s + 3 ns). A call or wait is due once its clock is this close to its time,
    /// so that a 0.2 s call runs on the frame that reaches 0.2 s rather than on the next one.
    static constexpr double DUE_TOLERANCE = 1e-6;

    /// Reads the engine's clocks and frame count.
    explicit Scheduler(const Engine& engine) : engine_(engine) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Delayed calls. `owner` nullptr: the engine's own (delayed destruction).
    void schedule(Component* owner, std::string_view purpose, float seconds, std::function<void()> fn,
                  TimeBase base, bool replace);
    void cancel(const Component* owner, std::string_view purpose, bool allPurposes);
    [[nodiscard]] bool hasPending(const Component* owner, std::string_view purpose) const;
    /// Runs the calls that are due, earliest first; calls made meanwhile wait for a later run.
    void runDueCalls();

    // Routines.
    void startRoutine(Component* owner, std::string_view name, Routine routine);
    void stopRoutines(const Component* owner, std::string_view name, bool allNames);
    /// Resumes the routines waiting for `phase` (NextFrame also resumes those waiting on time).
    void resumeRoutines(RoutineWait::Kind phase);
    /// Frees the routines that ended or were stopped.
    void cleanupRoutines();

    /// Ends everything `owner` scheduled or started.
    void forget(const Component* owner);
    /// Drops every call and routine, without running them.
    void clear();

private:
    struct DelayedCall {
        Component* owner;
        TimeBase base; ///< the queue it waits in
        std::string purpose;
        std::function<void()> fn;
    };
    /// Due time (the clock's seconds), then the order calls were made in.
    using Key = std::pair<double, std::uint64_t>;
    using Queue = std::map<Key, DelayedCall>;
    struct RunningRoutine {
        Component* owner;
        std::string name;
        Routine::Handle handle;
        bool stopped = false;
        bool running = false;
    };

    [[nodiscard]] double now(TimeBase base) const;
    [[nodiscard]] Queue& queue(TimeBase base) { return base == TimeBase::Game ? gameCalls_ : realCalls_; }
    /// The earliest call of `calls` due at `now` and made before `limit`; end() if none.
    [[nodiscard]] static Queue::iterator firstDue(Queue& calls, double now, std::uint64_t limit);
    /// Takes `call` out of its owner's list (not out of its queue).
    void unlist(const Component* owner, Queue::iterator call);
    void resume(RunningRoutine& routine);

    const Engine& engine_;
    Queue gameCalls_;
    Queue realCalls_;
    std::uint64_t nextCallOrder_ = 0;
    /// Each owner's pending calls, so that cancelling looks at that owner's calls only (an AI
    /// cancels every step: a scan of every call would grow with the square of the fighters).
    /// Map iterators stay valid until their entry is erased, which also takes them out of here.
    std::unordered_map<const Component*, std::vector<Queue::iterator>> byOwner_;
    std::vector<std::unique_ptr<RunningRoutine>> routines_;
};
