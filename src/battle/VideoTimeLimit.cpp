/*
 * Runs a timed offer whose ring empties as CountDownTime runs out, after which it hides itself and
 * shows btns. Starting the video or dismissing the offer stops the countdown. The video's outcome
 * arrives through two AdsControl signals: completion calls resurrection on the manager, and a
 * close ends the offer after CLOSE_DELAY unless completion comes within that time.
 */
#include "battle/VideoTimeLimit.h"

#include "battle/OneEndlessGameManager.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "monetization/AdsControl.h"
#include "widgets/CircleImage.h"

#include <cmath>

void VideoTimeLimit::readFields(const Fields& fields)
{
    fields.read("circle", circle);
    fields.read("CountDownTime", CountDownTime);
    fields.read("btns", btns);
    fields.read("manager", manager);
}

void VideoTimeLimit::awake()
{
    // countDown divides by this value, so zero, negative and non-finite settings are replaced
    // before it runs.
    if (!std::isfinite(CountDownTime) || CountDownTime <= 0) {
        Log::warning("relive offer: CountDownTime " + std::to_string(CountDownTime) +
                     " is not a positive time; " + std::to_string(DEFAULT_COUNT_DOWN_TIME) + " s instead");
        CountDownTime = DEFAULT_COUNT_DOWN_TIME;
    }
    if (AdsControl* ads = AdsControl::Instance()) {
        onComplete_ =
            ads->onRewardVideoComplete.connect([this](const std::string& from) { onReliveComplete(from); });
        onClose_ = ads->onRewardVideoClose.connect([this](const std::string& from) { onVideoClosed(from); });
    }
}

void VideoTimeLimit::onEnable()
{
    startRoutine(COUNT_DOWN_ROUTINE, countDown());
}

Routine VideoTimeLimit::countDown()
{
    // CountDownTime itself is lowered, so the starting value is kept as the divisor: from 5 s,
    // with 3 s left, the ring is filled to 0.6.
    const float startTime = CountDownTime;
    setFill(CountDownTime / startTime);
    co_await WaitForNextFrame{};
    while (true) {
        if (!away_) {
            CountDownTime -= Time::deltaTime();
        }
        if (CountDownTime < 0) {
            setFill(0);
            // Lets the empty ring show for a frame before end hides it.
            co_await WaitForNextFrame{};
            end();
            co_return;
        }
        setFill(CountDownTime / startTime);
        co_await WaitForNextFrame{};
    }
}

Routine VideoTimeLimit::closing()
{
    co_await WaitForSeconds{CLOSE_DELAY};
    end();
}

void VideoTimeLimit::end()
{
    if (GameObject* buttons = btns.get()) {
        buttons->setActive(true);
    }
    gameObject().setActive(false);
}

void VideoTimeLimit::setFill(float share)
{
    if (CircleImage* c = circle.get()) {
        c->fillPercent = share;
        c->setVerticesDirty();
    }
}

void VideoTimeLimit::onVideo()
{
    stopRoutine(COUNT_DOWN_ROUTINE);
}

void VideoTimeLimit::onDismiss()
{
    stopRoutine(COUNT_DOWN_ROUTINE);
    end();
}

void VideoTimeLimit::onReliveComplete(std::string from)
{
    // Only while the offer is up: a relive video is asked for from it and nowhere else.
    if (from != RELIVE_FROM || !gameObject().activeInHierarchy()) {
        return;
    }
    // Cancels a closing that is still waiting, which would otherwise hide the offer and bring back
    // the buttons after the player was revived.
    stopRoutine(RESULT_ROUTINE);
    if (OneEndlessGameManager* flow = manager.get()) {
        flow->resurrection();
    }
}

void VideoTimeLimit::onVideoClosed(std::string from)
{
    if (from != RELIVE_FROM || !gameObject().activeInHierarchy()) {
        return;
    }
    startRoutine(RESULT_ROUTINE, closing());
}
