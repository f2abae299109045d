/*
 * Works out elapsed time from clock readings instead of adding up frame times: the current
 * reading, less the reading at the start, less the time spent paused. startTiming sets a run up,
 * update reports progress and then restarts or ends it, and a pause only notes a reading that the
 * later continue turns into offsetTime.
 */
#include "battle/Timer1.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <utility>

Timer1* Timer1::createTimer(std::string gobjName)
{
    return Engine::current().createObject(std::move(gobjName))->addComponent<Timer1>();
}

void Timer1::readFields(const Fields& fields)
{
    fields.read("isLog", isLog);
    fields.read("isDestory", isDestory);
    fields.read("isIgnoreTimeScale", isIgnoreTimeScale);
    fields.read("isRepeate", isRepeate);
}

float Timer1::Time_() const
{
    return static_cast<float>(isIgnoreTimeScale ? Time::realtimeSinceStartup() : Time::time());
}

void Timer1::startTiming(float time_, CompleteEvent onCompleted_, UpdateEvent update, bool isIgnoreTimeScale_,
                         bool isRepeate_, bool isDestory_)
{
    timeTarget = time_;
    if (onCompleted_) {
        onCompleted.clear();
        onCompleted.attach(std::move(onCompleted_));
    }
    if (update) {
        updateEvent.clear();
        updateEvent.attach(std::move(update));
    }
    isIgnoreTimeScale = isIgnoreTimeScale_;
    isRepeate = isRepeate_;
    isDestory = isDestory_;
    // Read only after isIgnoreTimeScale is set, since Time_ picks its clock by it.
    timeStart = Time_();
    offsetTime = 0;
    isEnd = false;
    isTimer = true;
    started_ = true;
    pausedByApp_ = false;
}

void Timer1::update()
{
    if (!isTimer) {
        return;
    }
    const float c = Time_();
    timeNow = c - offsetTime;
    // Started at 10, paused from 12 to 15 and read at 20, offsetTime is 3 and the elapsed time 7.
    now = c - offsetTime - timeStart;
    // A target of 0 or less is reached at once.
    updateEvent.raise(timeTarget > 0 ? std::clamp(now / timeTarget, 0.0f, 1.0f) : 1.0f);
    if (now > timeTarget) {
        onCompleted.raise();
        if (isRepeate) {
            reStartTimer();
        } else {
            destory();
        }
    }
}

void Timer1::pauseTimer()
{
    if (isEnd) {
        if (isLog) {
            Log::warning("Timer1 on \"" + gameObject().name() + "\": pause asked of an ended timer");
        }
    } else if (isTimer) {
        isTimer = false;
        _pauseTime = Time_();
    }
}

void Timer1::connitueTimer()
{
    if (isEnd) {
        if (isLog) {
            Log::warning("Timer1 on \"" + gameObject().name() + "\": continue asked of an ended timer");
        }
    } else if (!isTimer && started_) {
        isTimer = true;
        offsetTime += Time_() - _pauseTime;
    }
}

void Timer1::onApplicationPause(bool paused)
{
    if (paused) {
        const bool wasRunning = isTimer;
        pauseTimer();
        // Remembers only a pause made here, so a timer that was already paused by hand stays
        // paused when the app returns.
        pausedByApp_ = wasRunning && !isTimer;
    } else if (pausedByApp_) {
        pausedByApp_ = false;
        connitueTimer();
    }
}

void Timer1::reStartTimer()
{
    // The overshoot is not carried over: a 2 s target passed at 2.1 s starts its next round from
    // 2.1.
    timeStart = Time_();
    offsetTime = 0;
}

void Timer1::destory()
{
    isTimer = false;
    isEnd = true;
    if (isDestory) {
        engine().destroy(&gameObject());
    }
}

void Timer1::changeTargetTime(float time_)
{
    timeTarget += time_;
}

float Timer1::GetLeftTime() const
{
    return std::max(0.0f, std::min(timeTarget - now, timeTarget));
}
