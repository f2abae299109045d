#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "services/EventSubscription.h"

class Text;
class Timer1;

/// The level battle's stopwatch: shows the elapsed fight time in whole seconds on the text element
/// of its own object and gives the result the count for the time star. It counts game time from its
/// first frame (standing still during the countdown and pauses, slower in slow motion) until
/// GAME_FINISH, then keeps its last reading.
class TimeCount final : public Component {
public:
    /// Name of the scene object that carries the clock's timer.
    static constexpr const char* TIMER_NAME = "TimeCountTimer";

    /// The timer that drives the clock, on a scene object of its own; empty once it is gone.
    Ref<Timer1> timer;
    /// The text element on the clock's own object.
    Ref<Text> time;
    /// The timer's target, game seconds: ten hours, so it never completes in a battle.
    float seconds = 36000;
    /// Elapsed fight time, game seconds, as of the last frame.
    float value = 0;

    /// Takes the timer's progress `p` (0..1 of `seconds`) as the new reading and shows it.
    void onProgress(float p);
    /// Shows `seconds` rounded to the nearest whole second, halves up.
    void setTime(float shownSeconds);
    /// The reading rounded to the nearest whole second, halves up.
    [[nodiscard]] int getTimeCount() const;
    /// Stops the clock for good by destroying the timer's object; `value` keeps its last reading.
    void finish();
    /// The timer's completion; nothing to do.
    void complete();
    /// Starts the clock again after `finish`, counting on from its last reading (an endless run
    /// goes on after a revival); nothing while it runs.
    void resume();

protected:
    void awake() override;
    void start() override;
    /// Also stops and removes the timer, so no timer outlives its clock.
    void onDestroy() override;
    void readFields(const Fields& fields) override;

private:
    void startTimer();

    EventSubscription finishSubscription;
    float resumedFrom_ = 0; ///< the reading when the current timer started, game seconds
};
