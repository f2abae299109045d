#pragma once

#include "engine/core/Component.h"
#include "engine/core/Signal.h"

#include <string>

/// A timer on a scene object of its own: measures elapsed time against a target on real time since
/// start-up or on game time, reports progress every frame and fires a completion callback once the
/// target is passed; then it restarts (repeating) or ends, taking its object along if asked.
///
/// States: Idle (made, not started) -> Running <-> Paused (pauseTimer / connitueTimer, also while the
/// app is in the background) -> Ended (destory). Frame work happens in `update`, so it also runs at
/// time scale 0, when a game-time timer simply stands still.
class Timer1 final : public Component {
public:
    /// Progress callback: elapsed time over the target, clamped into [0, 1].
    using UpdateEvent = Signal<float /*t*/>::Handler;
    /// Completion callback.
    using CompleteEvent = Signal<>::Handler;

    /// Write a warning when pause or continue is asked of an ended timer.
    bool isLog = true;
    /// Raised every running frame with the progress; startTiming sets its one handler.
    Signal<float> updateEvent;
    /// Raised once each time the target is passed; startTiming sets its one handler.
    Signal<> onCompleted;
    /// Target duration in seconds of the timer's clock.
    float timeTarget = 0;
    /// Clock reading at start or restart.
    float timeStart = 0;
    /// Clock reading minus `offsetTime`, as of the last running frame.
    float timeNow = 0;
    /// Total time spent paused since the start or restart, seconds.
    float offsetTime = 0;
    /// Running.
    bool isTimer = false;
    /// Destroy the timer's scene object when it ends.
    bool isDestory = true;
    /// Ended.
    bool isEnd = false;
    /// Measure real time since start-up instead of game time.
    bool isIgnoreTimeScale = true;
    /// Restart instead of ending when the target is passed.
    bool isRepeate = false;
    /// Elapsed time as of the last running frame, seconds.
    float now = 0;
    /// Clock reading when paused.
    float _pauseTime = 0;

    /// A new empty scene object named `gobjName` with a Timer1 of default settings on it.
    static Timer1* createTimer(std::string gobjName);

    /// Starts (or starts anew) with target `time_` seconds. Empty callbacks keep the ones set before.
    void startTiming(float time_, CompleteEvent onCompleted_ = {}, UpdateEvent update = {},
                     bool isIgnoreTimeScale_ = true, bool isRepeate_ = false, bool isDestory_ = true);
    /// Stops the clock of a running timer; an ended one only warns (if `isLog`).
    void pauseTimer();
    /// Lets a paused timer run on, leaving out the paused time; an ended one only warns (if `isLog`).
    /// An idle timer (never started) stays idle.
    void connitueTimer();
    /// Counts from now again: the elapsed time goes back to 0.
    void reStartTimer();
    /// Ends the timer, destroying its scene object (after the current frame phase) if `isDestory`.
    void destory();
    /// Lengthens the target by `time_` seconds (negative shortens it).
    void changeTargetTime(float time_);
    /// Seconds left to the target as of the last running frame, within [0, timeTarget].
    [[nodiscard]] float GetLeftTime() const;
    /// The timer's clock: real seconds since start-up if `isIgnoreTimeScale`, else game seconds.
    [[nodiscard]] float Time_() const;

protected:
    void update() override;
    /// Pauses with the app and, on its return, lets run on what the app's pause stopped.
    void onApplicationPause(bool paused) override;
    void readFields(const Fields& fields) override;

private:
    bool started_ = false;     ///< startTiming ran at least once
    bool pausedByApp_ = false; ///< the app's pause stopped a running timer
};
