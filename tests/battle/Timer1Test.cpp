/*
 * Checks Timer1 as a state machine: idle, running, paused, ended, with repetition and destruction
 * as options. Timers are created in the fixture's engine and advanced by whole frames of 1/60 s,
 * so expected readings follow from counting frames. Their callbacks write into the fixture, where
 * tests read the progress fractions and the number of completions. Pausing, whether by the game or
 * by the app, must leave the paused span out of the reading, and the time scale may affect only
 * timers set to game time.
 */
#include "battle/Timer1.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr double FRAME = 1.0 / 60; ///< real seconds

// A fresh engine, warnings captured, the clocks driven by hand in frames of 1/60 s.
class Timer1Test : public ::testing::Test {
protected:
    Timer1Test()
    {
        Log::setQuiet(true);
        // The sink captures this fixture, so it must not stay installed longer than the fixture
        // lives. The sink it replaces is kept for the destructor to put back.
        previousSink = Log::setSink([this](Log::Level level, std::string_view line) {
            if (level == Log::Level::Warning) {
                warnings.emplace_back(line);
            }
        });
    }
    ~Timer1Test() override
    {
        Log::setSink(std::move(previousSink));
        Log::setQuiet(false);
    }

    void run(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            engine.frame(FRAME);
        }
    }

    /// A started timer that writes down its progress and counts its completions.
    Timer1* started(float target, bool realTime, bool repeat, bool destroy, std::string name = "timer")
    {
        Timer1* t = Timer1::createTimer(std::move(name));
        // Each timer started here shares one counter and one progress list, so a test with several
        // timers sees their sum.
        t->startTiming(
            target, [this] { ++completions; }, [this](float p) { progress.push_back(p); }, realTime, repeat,
            destroy);
        return t;
    }

    std::vector<std::string> warnings;
    std::vector<float> progress;
    int completions = 0;
    Log::Sink previousSink;
    // Declared last and therefore destroyed first: the lists and the counter that the timer
    // callbacks write to are still alive while the engine goes down.
    Engine engine;
};

TEST_F(Timer1Test, CreateTimerMakesAnIdleTimerOnANewObject)
{
    Timer1* t = Timer1::createTimer("clock");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(engine.find("clock"), &t->gameObject());
    EXPECT_TRUE(t->isLog);
    EXPECT_TRUE(t->isDestory);
    EXPECT_TRUE(t->isIgnoreTimeScale);
    EXPECT_FALSE(t->isRepeate);
    EXPECT_FALSE(t->isTimer);
    EXPECT_FALSE(t->isEnd);
    EXPECT_EQ(t->timeTarget, 0);
    EXPECT_TRUE(t->updateEvent.empty());
    EXPECT_TRUE(t->onCompleted.empty());
    run(30);
    EXPECT_EQ(t->now, 0) << "idle until started";
    // Returning to the app resumes timers its pause had stopped; a timer that was never started
    // must not be taken for one of them.
    engine.setAppPaused(true);
    engine.setAppPaused(false);
    run(30);
    EXPECT_FALSE(t->isTimer) << "the app's return does not start an idle timer";
    EXPECT_TRUE(warnings.empty());
}

TEST_F(Timer1Test, ReportsProgressThenCompletesOnceAndTakesItsObject)
{
    Timer1* t = started(1, true, false, true);
    // The object is destroyed on completion, so the test watches it through a Ref, which turns
    // false, and leaves the raw pointer alone afterwards.
    Ref<Timer1> ref(t);
    run(30);
    ASSERT_FALSE(progress.empty());
    EXPECT_NEAR(progress.back(), 0.5f, 1e-4f);
    for (std::size_t i = 1; i < progress.size(); ++i) {
        EXPECT_GT(progress[i], progress[i - 1]);
    }
    // Frame 60 brings the reading to 1.0 s, equal to the target, which is not enough. Frame 61
    // makes it about 1.017 s, and the fraction is cut to 1.
    run(30);
    EXPECT_EQ(completions, 0) << "the target must be passed, not only reached";
    EXPECT_TRUE(ref);
    run(1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(progress.back(), 1.0f) << "clamped";
    EXPECT_FALSE(ref) << "isDestory: the object went";
    EXPECT_EQ(engine.find("timer"), nullptr);
    run(60);
    EXPECT_EQ(completions, 1);
}

TEST_F(Timer1Test, EndsWithoutDestroyingWhenNotAsked)
{
    Timer1* t = started(0.5f, true, false, false);
    run(60);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(t->isEnd);
    EXPECT_FALSE(t->isTimer);
    EXPECT_EQ(engine.find("timer"), &t->gameObject());
    EXPECT_EQ(t->GetLeftTime(), 0);
}

TEST_F(Timer1Test, ARepeatingTimerRestartsAtEveryPassAndNeverDestroys)
{
    // 0.51 s is passed after 31 frames of 1/60 s, so a pass comes every 31 frames.
    Timer1* t = started(0.51f, true, true, true);
    Ref<Timer1> ref(t);
    // 180 frames hold five passes of 31 (155 frames) and leave 25, which is the reading checked
    // below. With the next 600 the total is 780, or 25 passes and 5 frames over. The destroy flag
    // is set too, but repetition wins.
    run(180);
    EXPECT_EQ(completions, 5);
    EXPECT_TRUE(ref);
    EXPECT_TRUE(t->isTimer);
    EXPECT_FALSE(t->isEnd);
    EXPECT_NEAR(t->now, 25 * FRAME, 1e-4) << "counting from the last pass";
    run(600);
    EXPECT_EQ(completions, 25);
    EXPECT_TRUE(ref);
}

TEST_F(Timer1Test, PauseAndContinueLeaveOutThePausedTime)
{
    Timer1* t = started(10, true, false, true);
    run(60);
    EXPECT_NEAR(t->now, 1, 1e-4);
    t->pauseTimer();
    EXPECT_FALSE(t->isTimer);
    const std::size_t reports = progress.size();
    run(120);
    EXPECT_EQ(progress.size(), reports) << "no progress while paused";
    EXPECT_NEAR(t->now, 1, 1e-4);
    // The real clock stands at 3 s by now. If this second call took a new stamp, the pause would
    // seem to have lasted no time and continuing would count the 2 s spent paused.
    t->pauseTimer();
    EXPECT_NEAR(t->_pauseTime, 1, 1e-4) << "a second pause changes nothing";
    // The 120 paused frames go into offsetTime as 2 s, so the reading goes on from 1 and reaches 2
    // after another 60 frames.
    t->connitueTimer();
    EXPECT_NEAR(t->offsetTime, 2, 1e-4);
    run(60);
    EXPECT_NEAR(t->now, 2, 1e-4);
    EXPECT_NEAR(t->timeNow, t->now + t->timeStart, 1e-4);
    EXPECT_NEAR(t->GetLeftTime(), 8, 1e-4);
    t->connitueTimer();
    EXPECT_NEAR(t->offsetTime, 2, 1e-4) << "continuing a running timer changes nothing";
    EXPECT_TRUE(warnings.empty());
}

TEST_F(Timer1Test, TheAppsPauseStopsTheClockAndItsReturnOnlyResumesWhatItStopped)
{
    Timer1* running = started(10, true, false, true, "running");
    Timer1* held = started(10, true, false, true, "held");
    run(60);
    // Stopped before the app pauses, so the timer has to tell its own pause from the app's: only
    // the latter is undone on return.
    held->pauseTimer();
    engine.setAppPaused(true);
    EXPECT_FALSE(running->isTimer);
    run(120);
    engine.setAppPaused(false);
    EXPECT_TRUE(running->isTimer);
    EXPECT_FALSE(held->isTimer) << "paused by the game before: stays paused";
    run(60);
    EXPECT_NEAR(running->now, 2, 1e-4);
    EXPECT_NEAR(held->now, 1, 1e-4);
}

TEST_F(Timer1Test, PauseOrContinueAfterTheEndOnlyWarns)
{
    Timer1* t = started(0.2f, true, false, false);
    run(30);
    ASSERT_TRUE(t->isEnd);
    const float now = t->now;
    t->pauseTimer();
    t->connitueTimer();
    run(30);
    EXPECT_TRUE(t->isEnd);
    EXPECT_FALSE(t->isTimer);
    EXPECT_EQ(t->now, now);
    EXPECT_EQ(completions, 1);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("pause"), std::string::npos);
    EXPECT_NE(warnings[1].find("continue"), std::string::npos);

    // isLog governs just the message; the calls are still refused and the timer stays ended.
    warnings.clear();
    t->isLog = false;
    t->pauseTimer();
    t->connitueTimer();
    EXPECT_TRUE(warnings.empty());
    EXPECT_TRUE(t->isEnd);
}

TEST_F(Timer1Test, GameTimeStandsStillAtScaleZeroAndSlowsInSlowMotion)
{
    Timer1* game = started(100, false, false, true, "game");
    Timer1* real = started(100, true, false, true, "real");
    run(60);
    engine.setTimeScale(0);
    run(60);
    EXPECT_NEAR(game->now, 1, 1e-4);
    EXPECT_NEAR(real->now, 2, 1e-4);
    // Game time adds up to 1 + 0 + 0.4 = 1.4 s over the three stretches, while real time gets the
    // full 3 s.
    engine.setTimeScale(0.4f);
    run(60);
    EXPECT_NEAR(game->now, 1.4, 1e-4);
    EXPECT_NEAR(real->now, 3, 1e-4);
    EXPECT_FLOAT_EQ(game->Time_(), static_cast<float>(engine.gameTime()));
    EXPECT_FLOAT_EQ(real->Time_(), static_cast<float>(engine.realTime()));
}

TEST_F(Timer1Test, RestartTargetChangesAndCallbacksKeptWhenNoneGiven)
{
    Timer1* t = started(2, true, false, true);
    run(90);
    EXPECT_NEAR(t->GetLeftTime(), 0.5, 1e-4);
    // The argument is added to the target instead of replacing it: 2 + 1 = 3, and with 1.5 s run,
    // 1.5 s are left.
    t->changeTargetTime(1);
    EXPECT_EQ(t->timeTarget, 3);
    EXPECT_NEAR(t->GetLeftTime(), 1.5, 1e-4);
    t->reStartTimer();
    run(60);
    EXPECT_NEAR(t->now, 1, 1e-4);
    // The target drops to 0.5 s, below the 1 s already run, so the next frame completes the timer.
    t->changeTargetTime(-2.5f);
    run(1);
    EXPECT_EQ(completions, 1);

    // Started again without callbacks: the old ones stay.
    Timer1* again = started(1, false, true, false, "again");
    // This timer began on game time, repeating and kept after its end; a call with only a target
    // puts the defaults in place of all three. 31 frames then pass 0.5 s, and the second
    // completion shows the first callback is still attached.
    again->startTiming(0.5f);
    EXPECT_TRUE(again->isIgnoreTimeScale) << "the flags are set anew";
    EXPECT_FALSE(again->isRepeate);
    EXPECT_TRUE(again->isDestory);
    const Ref<Timer1> ref(again);
    run(31);
    EXPECT_EQ(completions, 2);
    EXPECT_FALSE(ref) << "ended and destroyed";
}

TEST_F(Timer1Test, LeftTimeStaysWithinZeroAndTheTarget)
{
    Timer1* t = Timer1::createTimer("t");
    // The fields are set by hand to reach readings outside the range: 5 - (-2) = 7 is cut to 5,
    // and 5 - 7 = -2 is cut to 0.
    t->timeTarget = 5;
    t->now = -2;
    EXPECT_EQ(t->GetLeftTime(), 5);
    t->now = 7;
    EXPECT_EQ(t->GetLeftTime(), 0);
    t->now = 1.5f;
    EXPECT_EQ(t->GetLeftTime(), 3.5f);
}

TEST_F(Timer1Test, AZeroTargetCompletesAtTheFirstPassWithFullProgress)
{
    // A target of 0 leaves nothing to divide by, so the fraction has to be given as 1 outright.
    // The object goes in the same frame, hence a single report.
    started(0, true, false, true);
    run(1);
    EXPECT_EQ(completions, 1);
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_EQ(progress[0], 1.0f);
}

} // namespace
