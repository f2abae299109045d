#include "battle/TimeCount.h"

#include "battle/Timer1.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "services/EventService.h"
#include "services/MessageImp.h"

#include <cmath>
#include <string>

namespace {
// Whole seconds of a reading, halves up (truncation toward zero after adding 0.5).
int wholeSeconds(float seconds)
{
    return static_cast<int>(seconds + 0.5f);
}
} // namespace

void TimeCount::readFields(const Fields& fields)
{
    fields.read("seconds", seconds);
}

void TimeCount::awake()
{
    finishSubscription =
        EventService::Instance().GetEvent<MessageImp::GAME_FINISH>().Subscribe(this, &TimeCount::finish);
}

void TimeCount::start()
{
    time = gameObject().getComponent<Text>();
    setTime(0);
    startTimer();
}

void TimeCount::resume()
{
    if (timer) {
        return;
    }
    resumedFrom_ = value;
    startTimer();
}

void TimeCount::startTimer()
{
    Timer1* t = Timer1::createTimer(TIMER_NAME);
    timer = t;
    // The callbacks hold the clock weakly: the timer's object is a scene object of its own.
    const Ref<TimeCount> self(this);
    t->startTiming(
        seconds,
        [self] {
            if (TimeCount* clock = self.get()) {
                clock->complete();
            }
        },
        [self](float p) {
            if (TimeCount* clock = self.get()) {
                clock->onProgress(p);
            }
        },
        false, false, true);
}

void TimeCount::onProgress(float p)
{
    // The progress is a float fraction of ten hours, off by up to a few parts in 10^8: an exact
    // 12.5 s could come back as 12.4999993 and round down. Snapping to 0.1 ms takes that out.
    const double reading = static_cast<double>(seconds) * static_cast<double>(p);
    value = resumedFrom_ + static_cast<float>(std::round(reading * 1e4) / 1e4);
    setTime(value);
}

void TimeCount::setTime(float shownSeconds)
{
    if (Text* text = time.get()) {
        text->setText(std::to_string(wholeSeconds(shownSeconds)));
    }
}

int TimeCount::getTimeCount() const
{
    return wholeSeconds(value);
}

void TimeCount::finish()
{
    if (Timer1* t = timer.get()) {
        // Stopped at once as well: the object goes only after this frame phase, and a timer later in
        // this phase would still count one more frame.
        t->isTimer = false;
        engine().destroy(&t->gameObject());
    }
}

void TimeCount::complete() {}

void TimeCount::onDestroy()
{
    // Only the timer component goes here, not its object: the engine frees an object destroyed from
    // inside an onDestroy before telling its components.
    if (Timer1* t = timer.get()) {
        t->isTimer = false;
        engine().destroy(t);
    }
}
