#include "battle/CountDown.h"

#include "ScratchDir.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/Text.h"
#include "fight/SoundManager.h"
#include "services/EventService.h"
#include "services/MessageImp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

/// What COUNT_DOWN_FINISH saw: the real time and the time scale at each delivery.
struct FinishWatch {
    std::vector<double> at;
    std::vector<float> scales;

    EventSubscription subscription =
        EventService::Instance().GetEvent<MessageImp::COUNT_DOWN_FINISH>().Subscribe(this,
                                                                                     &FinishWatch::onFinish);

    FinishWatch() = default;
    FinishWatch(const FinishWatch&) = delete;
    FinishWatch& operator=(const FinishWatch&) = delete;

    void onFinish()
    {
        at.push_back(Engine::current().realTime());
        scales.push_back(Engine::current().timeScale());
    }
};

void publishPause()
{
    EventService::Instance().GetEvent<MessageImp::PAUSE>().Publish();
}

void publishUnpause()
{
    EventService::Instance().GetEvent<MessageImp::UNPAUSE>().Publish();
}

// A countdown object (a text and the countdown) in a fresh engine; real time driven by hand in
// frames of 1/60 s. `t0` is the real time of the frame in which the countdown first ran.
class CountDownTest : public ::testing::Test {
protected:
    static constexpr double FRAME = 1.0 / 60;

    CountDownTest()
    {
        Log::setQuiet(true);
        GameObject* o = engine.createObject("CountDown");
        text = o->addComponent<Text>();
        countDown = o->addComponent<CountDown>();
        ref = countDown;
        engine.frame(FRAME);
        t0 = engine.realTime();
    }
    ~CountDownTest() override { Log::setQuiet(false); }

    /// Runs frames until the real clock reads t0 + `seconds`.
    void runTo(double seconds)
    {
        while (engine.realTime() < t0 + seconds - 1e-9) {
            engine.frame(FRAME);
        }
    }
    /// What the countdown shows, or "(gone)" once its object went.
    [[nodiscard]] std::string shown() const { return ref ? text->text() : "(gone)"; }

    Engine engine;
    FinishWatch finished; ///< on the engine's bus, so made after it
    Text* text = nullptr;
    CountDown* countDown = nullptr;
    Ref<CountDown> ref;
    double t0 = 0;
};

TEST_F(CountDownTest, ThreeTwoOneFightOneRealSecondEachThenTheWorldRuns)
{
    EXPECT_EQ(countDown->txt.get(), text);
    const struct {
        double at;
        const char* shown;
    } steps[] = {{0, "3"}, {1 - FRAME, "3"}, {1, "2"},      {2 - FRAME, "2"},
                 {2, "1"}, {3 - FRAME, "1"}, {3, "FIGHT!"}, {4 - FRAME, "FIGHT!"}};
    for (const auto& step : steps) {
        runTo(step.at);
        EXPECT_EQ(shown(), step.shown) << "at " << step.at << " s";
        EXPECT_EQ(engine.timeScale(), 0) << "at " << step.at << " s";
        EXPECT_TRUE(finished.at.empty()) << "at " << step.at << " s";
    }
    runTo(4);
    ASSERT_EQ(finished.at.size(), 1u);
    EXPECT_NEAR(finished.at[0] - t0, 4, 1e-6);
    EXPECT_EQ(finished.scales[0], 1) << "the time scale is 1 before the event";
    EXPECT_EQ(engine.timeScale(), 1);
    engine.frame(FRAME);
    EXPECT_FALSE(ref) << "its object went";
    EXPECT_EQ(engine.find("CountDown"), nullptr);
    runTo(10);
    EXPECT_EQ(finished.at.size(), 1u);
}

TEST_F(CountDownTest, APauseDuringANumberHoldsTheNextOneUntilUnpause)
{
    runTo(0.5);
    publishPause();
    EXPECT_TRUE(countDown->paused);
    runTo(2.5);
    EXPECT_EQ(shown(), "3") << "the next number waits";
    EXPECT_EQ(engine.timeScale(), 0);
    publishUnpause();
    EXPECT_FALSE(countDown->paused);
    runTo(2.5 + 0.3 + FRAME);
    EXPECT_EQ(shown(), "2") << "within one look at the pause (0.3 s)";
    runTo(5.5);
    EXPECT_EQ(shown(), "FIGHT!");
    EXPECT_TRUE(finished.at.empty());
    runTo(6.2);
    ASSERT_EQ(finished.at.size(), 1u);
    // Held from 1 s to the first look after the unpause at 2.8 s; then 2, 1 and the start text.
    EXPECT_NEAR(finished.at[0] - t0, 2.8 + 3, 1e-3);
    EXPECT_EQ(engine.timeScale(), 1);
}

TEST_F(CountDownTest, APauseDuringTheStartTextDelaysTheRelease)
{
    runTo(3.5);
    ASSERT_EQ(shown(), "FIGHT!");
    publishPause();
    runTo(8);
    EXPECT_TRUE(finished.at.empty());
    EXPECT_EQ(engine.timeScale(), 0);
    EXPECT_EQ(shown(), "FIGHT!");
    publishUnpause();
    runTo(8 + 0.3 + FRAME);
    ASSERT_EQ(finished.at.size(), 1u);
    EXPECT_EQ(engine.timeScale(), 1);
    engine.frame(FRAME);
    EXPECT_FALSE(ref);
}

TEST_F(CountDownTest, APauseAndUnpauseWithinOneNumberChangesNothing)
{
    runTo(0.2);
    publishPause();
    runTo(0.6);
    publishUnpause();
    runTo(4);
    ASSERT_EQ(finished.at.size(), 1u);
    EXPECT_NEAR(finished.at[0] - t0, 4, 1e-6);
}

TEST_F(CountDownTest, LetsGoOfTheBusWhenDestroyed)
{
    engine.destroy(&countDown->gameObject());
    engine.frame(FRAME);
    EXPECT_FALSE(ref);
    publishPause(); // no subscriber left to reach
    publishUnpause();
    runTo(6);
    EXPECT_TRUE(finished.at.empty());
}

// The sound manager's stop, with a progress store of its own for the sound switches.
class CountDownSoundTest : public ::testing::Test {
protected:
    CountDownSoundTest()
    {
        Log::setQuiet(true);
        store = std::make_unique<Preferences>(dir / "preferences.db");
        Preferences::setCurrent(store.get());
    }
    ~CountDownSoundTest() override { Log::setQuiet(false); }

    ScratchDir scratch{"countdown-test"};
    const fs::path& dir = scratch.path;
    std::unique_ptr<Preferences> store;
};

TEST_F(CountDownSoundTest, StopsTheCurrentSoundWhenItGoes)
{
    Engine engine;
    GameObject* o = engine.createObject("CountDown");
    o->addComponent<Text>();
    o->addComponent<CountDown>();
    engine.frame(1.0 / 60);
    SoundManager::instance().playClick();
    ASSERT_FALSE(SoundManager::instance().getOneShotAudio()->oneShots().empty());
    engine.destroy(o);
    engine.frame(1.0 / 60);
    EXPECT_TRUE(SoundManager::instance().getOneShotAudio()->oneShots().empty());
}

TEST_F(CountDownSoundTest, MakesNoSoundManagerOfItsOwn)
{
    {
        Engine engine;
        GameObject* o = engine.createObject("CountDown");
        o->addComponent<Text>();
        o->addComponent<CountDown>();
        engine.frame(1.0 / 60);
        ASSERT_FALSE(SoundManager::exists());
        engine.destroy(o);
        engine.frame(1.0 / 60);
        EXPECT_FALSE(SoundManager::exists()) << "destroyed in a scene without sound";
    }
    {
        // Shutting down with a live countdown: the sound manager, made first, goes first; the
        // countdown must not make a new one on its way out.
        Engine engine;
        (void)SoundManager::instance();
        GameObject* o = engine.createObject("CountDown");
        o->addComponent<Text>();
        o->addComponent<CountDown>();
        engine.frame(1.0 / 60);
        ASSERT_TRUE(SoundManager::exists());
    }
    EXPECT_FALSE(SoundManager::exists());
}

} // namespace
