/*
 * Steps a TimeCount frame by frame and compares its text, its whole-second count and the Timer1
 * behind it. The clock makes its timer in the first frame, so tests run one frame before they
 * measure. From then on the timer reports a fraction of its target, which the clock turns back
 * into seconds, rounds and writes to the Text beside it. Time scale, the GAME_FINISH event and
 * destruction of the clock are applied between frames, and their effect is read after the next
 * ones.
 */
#include "battle/TimeCount.h"

#include "battle/Timer1.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "services/EventService.h"
#include "services/MessageImp.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A clock object (a text and the clock) in a fresh engine, the clocks driven by hand.
class TimeCountTest : public ::testing::Test {
protected:
    TimeCountTest()
    {
        // The quiet switch belongs to Log as a whole, so the destructor turns it back for whatever
        // runs next.
        Log::setQuiet(true);
        GameObject* o = engine.createObject("Clock");
        text = o->addComponent<Text>();
        clock = o->addComponent<TimeCount>();
    }
    ~TimeCountTest() override { Log::setQuiet(false); }

    /// Runs `frames` frames of `seconds` real seconds each.
    void run(int frames, double seconds = 1.0 / 60)
    {
        for (int i = 0; i < frames; ++i) {
            engine.frame(seconds);
        }
    }

    Engine engine;
    Text* text = nullptr;
    TimeCount* clock = nullptr;
};

TEST_F(TimeCountTest, ShowsZeroFirstAndSevenAfterSevenSecondsOfPlay)
{
    EXPECT_EQ(engine.find(TimeCount::TIMER_NAME), nullptr) << "nothing before the first frame";
    run(1);
    EXPECT_EQ(text->text(), "0");
    EXPECT_EQ(clock->getTimeCount(), 0);
    ASSERT_TRUE(clock->timer);
    EXPECT_EQ(&clock->timer->gameObject(), engine.find(TimeCount::TIMER_NAME)) << "a scene object of its own";
    EXPECT_EQ(clock->time.get(), text);
    EXPECT_EQ(clock->timer->timeTarget, 36000);
    EXPECT_FALSE(clock->timer->isIgnoreTimeScale);
    EXPECT_FALSE(clock->timer->isRepeate);
    EXPECT_TRUE(clock->timer->isDestory);

    // The first frame only started the timer, so these 420 frames of 1/60 s give a reading of 7 s.
    run(7 * 60);
    EXPECT_EQ(text->text(), "7");
    EXPECT_EQ(clock->getTimeCount(), 7);
    EXPECT_NEAR(clock->value, 7, 1e-3);
}

TEST_F(TimeCountTest, CountsGameTime)
{
    run(1);
    engine.setTimeScale(0);
    run(5 * 60);
    EXPECT_EQ(clock->getTimeCount(), 0) << "stands still while frozen (countdown, pause)";
    engine.setTimeScale(0.5f);
    // Six real seconds at half speed add 3 s to a reading that the frozen five seconds left at 0.
    run(6 * 60);
    EXPECT_EQ(clock->getTimeCount(), 3) << "half speed in slow motion";
    EXPECT_EQ(text->text(), "3");
}

TEST_F(TimeCountTest, RoundsToTheNearestSecondHalvesUp)
{
    engine.frame(0);
    // The timer hands over a float fraction of its ten-hour target.
    const struct {
        float reading;
        int shown;
    } cases[] = {{0, 0},       {0.49f, 0},  {0.5f, 1},   {7, 7},
                 {12.49f, 12}, {12.5f, 13}, {59.5f, 60}, {600.5f, 601}};
    for (const auto& k : cases) {
        // Dividing by the clock's full span gives the fraction the timer would report: a reading
        // of 12.5 goes in as 12.5/36000 and must come out as 13.
        clock->onProgress(k.reading / clock->seconds);
        EXPECT_EQ(clock->getTimeCount(), k.shown) << k.reading;
        EXPECT_EQ(text->text(), std::to_string(k.shown)) << k.reading;
        clock->setTime(k.reading);
        EXPECT_EQ(text->text(), std::to_string(k.shown)) << k.reading;
    }
}

TEST_F(TimeCountTest, ReadingsOf12Point49And12Point5FromTheClock)
{
    engine.frame(0); // the clock starts at game time 0
    // 1249 steps of 0.01 s read 12.49 and round down; the single step after them reaches 12.5 and
    // rounds up.
    run(1249, 0.01);
    EXPECT_EQ(clock->getTimeCount(), 12);
    EXPECT_EQ(text->text(), "12");
    run(1, 0.01);
    EXPECT_EQ(clock->getTimeCount(), 13);
    EXPECT_EQ(text->text(), "13");
}

TEST_F(TimeCountTest, FrozenForGoodAfterGameFinish)
{
    run(1);
    run(3 * 60);
    EventService::Instance().GetEvent<MessageImp::GAME_FINISH>().Publish();
    // Taken before the next frame and compared exactly later, so neither the frame that removes
    // the timer nor the 300 after it may add anything.
    const float value = clock->value;
    run(1);
    EXPECT_FALSE(clock->timer) << "the timer's object went";
    EXPECT_EQ(engine.find(TimeCount::TIMER_NAME), nullptr);
    run(5 * 60);
    EXPECT_EQ(clock->value, value);
    EXPECT_EQ(clock->getTimeCount(), 3);
    EXPECT_EQ(text->text(), "3");
    EventService::Instance().GetEvent<MessageImp::GAME_FINISH>().Publish(); // harmless again
    run(1);
    EXPECT_EQ(clock->getTimeCount(), 3);
}

TEST_F(TimeCountTest, GoesWithItsTimerAndLetsGoOfTheBus)
{
    run(60);
    engine.destroy(&clock->gameObject());
    run(1);
    EXPECT_EQ(engine.find("Clock"), nullptr);
    // The timer's object may still be found under its name; what counts is that it no longer
    // carries a Timer1.
    GameObject* holder = engine.find(TimeCount::TIMER_NAME);
    EXPECT_TRUE(!holder || !holder->getComponent<Timer1>()) << "no timer outlives its clock";
    EventService::Instance().GetEvent<MessageImp::GAME_FINISH>().Publish(); // no subscriber left
    run(1);
}

} // namespace
