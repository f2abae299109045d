#pragma once

#include "engine/core/Coroutine.h"
#include <exception>
#include <utility>

/// What a suspended routine waits for before the engine resumes it.
struct RoutineWait {
    enum class Kind { None, GameSeconds, RealSeconds, NextFrame, EndOfFrame };
    Kind kind = Kind::None;
    double until = 0; ///< GameSeconds / RealSeconds: the clock reading to resume at
    long frame = 0;   ///< NextFrame: the frame count when it started waiting
};

/// A coroutine that waits across frames, run by the engine for a component:
///
///     Routine CountDown::tick() {
///         co_await WaitForSecondsRealtime{1};
///         ...
///     }
///     startRoutine("tick", tick());
///
/// Write routines as member functions (or free functions taking what they use by
/// value): a lambda's captures do not live as long as the routine.
class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;

        Routine get_return_object() { return Routine{Handle::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&&) = delete;
    ~Routine()
    {
        if (handle_) {
            handle_.destroy();
        }
    }

    /// Hands the coroutine over to its runner.
    [[nodiscard]] Handle release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle handle_;
};

namespace routine_detail {
struct Awaiter {
    [[nodiscard]] bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};
} // namespace routine_detail

/// Waits `seconds` of game time (stretches in slow motion, stops at time scale 0).
struct WaitForSeconds : routine_detail::Awaiter {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    void await_suspend(Routine::Handle handle) const;
};

/// Waits `seconds` of real time, whatever the time scale.
struct WaitForSecondsRealtime : routine_detail::Awaiter {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    void await_suspend(Routine::Handle handle) const;
};

/// Waits until the next frame's update phase.
struct WaitForNextFrame : routine_detail::Awaiter {
    void await_suspend(Routine::Handle handle) const;
};

/// Waits until the end of this frame, after everything else in it.
struct WaitForEndOfFrame : routine_detail::Awaiter {
    void await_suspend(Routine::Handle handle) const;
};
