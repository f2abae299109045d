/*
 * Runs delayed calls and coroutines on behalf of components, as the engine asks for them. A
 * waiting call is recorded twice, in the queue of its clock and in its owner's list in byOwner_,
 * so whatever takes it out of one takes it out of the other. Stopping a routine only marks it;
 * cleanupRoutines destroys its coroutine later. Callbacks and routines may schedule, cancel, start
 * or stop others while they run, so loops here fix their bounds beforehand and keep no queue
 * iterator across a callback.
 */
#include "engine/core/Scheduler.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <algorithm>

Scheduler::~Scheduler()
{
    clear();
}

double Scheduler::now(TimeBase base) const
{
    return base == TimeBase::Game ? engine_.gameTime() : engine_.realTime();
}

// --- delayed calls ---------------------------------------------------------------------------

void Scheduler::schedule(Component* owner, std::string_view purpose, float seconds, std::function<void()> fn,
                         TimeBase base, bool replace)
{
    // Cancels this owner's calls of the same purpose on both clocks, whichever one the new call
    // uses.
    if (replace) {
        cancel(owner, purpose, false);
    }
    // A negative delay counts as none. The order number makes each key unique, so emplace inserts
    // even when times are equal: two 0.5 s calls made at reading 2.0 get {2.5, 7} and {2.5, 8} and
    // run in that order.
    const Key key{now(base) + std::max(0.0f, seconds), nextCallOrder_++};
    const auto made = queue(base).emplace(key, DelayedCall{owner, base, std::string(purpose), std::move(fn)});
    byOwner_[owner].push_back(made.first);
}

void Scheduler::cancel(const Component* owner, std::string_view purpose, bool allPurposes)
{
    const auto found = byOwner_.find(owner);
    if (found == byOwner_.end()) {
        return;
    }
    std::vector<Queue::iterator>& calls = found->second;
    std::erase_if(calls, [&](Queue::iterator call) {
        if (!allPurposes && call->second.purpose != purpose) {
            return false;
        }
        // The queue entry goes while its iterator is still valid; returning true then drops that
        // iterator from the owner's list.
        queue(call->second.base).erase(call);
        return true;
    });
    if (calls.empty()) {
        byOwner_.erase(found);
    }
}

bool Scheduler::hasPending(const Component* owner, std::string_view purpose) const
{
    const auto found = byOwner_.find(owner);
    return found != byOwner_.end() &&
           std::any_of(found->second.begin(), found->second.end(),
                       [&](Queue::iterator call) { return call->second.purpose == purpose; });
}

void Scheduler::unlist(const Component* owner, Queue::iterator call)
{
    const auto found = byOwner_.find(owner);
    if (found == byOwner_.end()) {
        return;
    }
    std::erase(found->second, call);
    if (found->second.empty()) {
        byOwner_.erase(found);
    }
}

Scheduler::Queue::iterator Scheduler::firstDue(Queue& calls, double now, std::uint64_t limit)
{
    // Keys are sorted by time, so the scan ends at the first call not yet due. Newer calls are
    // stepped over, as they may sort ahead of older ones: with limit 10 and now 2.0, {1.0, 12} is
    // skipped and {1.5, 4} returned.
    for (auto it = calls.begin(); it != calls.end() && it->first.first <= now + DUE_TOLERANCE; ++it) {
        if (it->first.second < limit) {
            return it;
        }
    }
    return calls.end();
}

void Scheduler::runDueCalls()
{
    // Calls made while these run wait for a later frame, even with no delay.
    const std::uint64_t limit = nextCallOrder_;
    // Both searches start afresh each round, because the call just run may have cancelled the one
    // that was next.
    for (;;) {
        const auto game = firstDue(gameCalls_, now(TimeBase::Game), limit);
        const auto real = firstDue(realCalls_, now(TimeBase::Real), limit);
        const bool haveGame = game != gameCalls_.end();
        const bool haveReal = real != realCalls_.end();
        if (!haveGame && !haveReal) {
            return;
        }
        // Of the two clocks' first due calls, the one with the earlier reading, then the older.
        const bool takeGame = haveGame && (!haveReal || game->first < real->first);
        Queue& calls = takeGame ? gameCalls_ : realCalls_;
        const auto next = takeGame ? game : real;
        // Moved out and removed from both records before it runs, so the callback may cancel or
        // reschedule its own purpose without destroying the function being executed. unlist comes
        // first, since erase invalidates the iterator it needs.
        DelayedCall call = std::move(next->second);
        unlist(call.owner, next);
        calls.erase(next);
        if (Component* owner = call.owner) {
            owner->guard(call.purpose.c_str(), call.fn);
        } else {
            call.fn();
        }
    }
}

// --- routines --------------------------------------------------------------------------------

void Scheduler::startRoutine(Component* owner, std::string_view name, Routine routine)
{
    // From here the raw handle must either be destroyed or be stored in routines_.
    Routine::Handle handle = routine.release();
    if (!handle) {
        return;
    }
    if (owner->destroyed_ || !owner->gameObject().activeInHierarchy()) {
        Log::warning("routine \"" + std::string(name) + "\" not started: \"" + owner->gameObject().name() +
                     "\" is hidden or destroyed");
        handle.destroy();
        return;
    }
    routines_.push_back(std::make_unique<RunningRoutine>(RunningRoutine{owner, std::string(name), handle}));
    // The first stretch runs inside this call, up to the first suspension. Entries are held by
    // pointer, so this reference survives the vector growing when the routine starts another.
    resume(*routines_.back());
}

void Scheduler::resume(RunningRoutine& routine)
{
    // While this is set, cleanupRoutines leaves the coroutine alone and a nested resumeRoutines
    // passes it over.
    routine.running = true;
    routine.handle.resume();
    routine.running = false;
    if (routine.handle.done()) {
        routine.stopped = true;
        if (const std::exception_ptr error = routine.handle.promise().error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                Log::error(routine.owner->typeName() + " routine \"" + routine.name + "\": " + e.what());
            }
        }
    }
}

void Scheduler::resumeRoutines(RoutineWait::Kind phase)
{
    // A routine started during this pass has already run its first stretch in startRoutine, so it
    // lies beyond n and waits for the next pass.
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RunningRoutine& routine = *routines_[i];
        if (routine.stopped || routine.running) {
            continue;
        }
        const RoutineWait& wait = routine.handle.promise().wait;
        bool ready = false;
        if (phase == RoutineWait::Kind::EndOfFrame) {
            ready = wait.kind == RoutineWait::Kind::EndOfFrame;
        } else if (wait.kind == RoutineWait::Kind::GameSeconds) {
            ready = engine_.gameTime() + DUE_TOLERANCE >= wait.until;
        } else if (wait.kind == RoutineWait::Kind::RealSeconds) {
            ready = engine_.realTime() + DUE_TOLERANCE >= wait.until;
        } else if (wait.kind == RoutineWait::Kind::NextFrame) {
            // A wait holding frame 12 is ready from frame 13 on, so it cannot resume twice within
            // one frame.
            ready = engine_.frameCount() > wait.frame;
        }
        if (ready) {
            resume(routine);
        }
    }
    cleanupRoutines();
}

void Scheduler::stopRoutines(const Component* owner, std::string_view name, bool allNames)
{
    for (const auto& routine : routines_) {
        if (routine->owner == owner && (allNames || routine->name == name)) {
            // Only a mark, since the routine may be stopping itself or be called from the loop in
            // resumeRoutines, whose indexes must not shift.
            routine->stopped = true;
        }
    }
}

void Scheduler::cleanupRoutines()
{
    std::erase_if(routines_, [](const auto& routine) {
        if (!routine->stopped || routine->running) {
            return false;
        }
        routine->handle.destroy();
        return true;
    });
}

void Scheduler::forget(const Component* owner)
{
    cancel(owner, {}, true);
    stopRoutines(owner, {}, true);
}

void Scheduler::clear()
{
    // The queues and byOwner_ are emptied together, because the owner lists hold iterators into
    // the queues.
    gameCalls_.clear();
    realCalls_.clear();
    byOwner_.clear();
    for (const auto& routine : routines_) {
        routine->stopped = true;
    }
    cleanupRoutines();
}
