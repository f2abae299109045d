/*
 * Loads the splash scene and checks when it moves on to the home scene. The home scene's builder
 * is replaced by a counter, so `homeLoads` shows both whether the change happened and whether it
 * was repeated. Time is counted in frames at 60 a second.
 */
#include "monetization/SplQuillo.h"

#ifdef __EMSCRIPTEN__
#include <gtest/gtest.h>

// Under node the web build has no threads for the ads fixture's local HTTP server.
TEST(SplQuilloTest, NeedsTheDesktop)
{
    GTEST_SKIP() << "needs a local HTTP server thread, which node cannot give the web build";
}
#else
#include "AdsFixture.h"
#include "battle/ConstantsScene.h"
#include "monetization/SplashScene.h"

class SplQuilloTest : public AdsFixture {
protected:
    SplQuilloTest()
    {
        engine.scenes().registerScene(std::string(Constants::Scene::SCENE_HOME),
                                      [this](Engine&) { ++homeLoads; });
        engine.scenes().registerScene(SplashScene::SCENE_NAME, SplashScene::build);
    }
    int homeLoads = 0;
};

TEST_F(SplQuilloTest, TheSplashRequestsTheHomeSceneOnceTwoSecondsAfterItStarted)
{
    engine.scenes().loadSceneNow(SplashScene::SCENE_NAME);
    run(119); // 1.98 s
    EXPECT_EQ(homeLoads, 0);
    EXPECT_EQ(engine.scenes().activeSceneName(), SplashScene::SCENE_NAME);
    // Makes 121 frames in all, about 2.02 s, just past the two-second mark.
    run(2);
    EXPECT_EQ(homeLoads, 1);
    EXPECT_EQ(engine.scenes().activeSceneName(), Constants::Scene::SCENE_HOME);
    // Five more seconds, in which a splash that kept asking would load the home scene again.
    run(300);
    EXPECT_EQ(homeLoads, 1);
}

TEST_F(SplQuilloTest, InputDuringTheSplashChangesNothing)
{
    engine.scenes().loadSceneNow(SplashScene::SCENE_NAME);
    // One second of taps and back presses, one set a frame.
    for (int i = 0; i < 60; ++i) {
        Input::feedPointer({PointerEvent::Kind::Down, {640, 360}});
        Input::feedPointer({PointerEvent::Kind::Up, {640, 360}});
        Input::feedBack();
        run(1);
    }
    EXPECT_EQ(homeLoads, 0);
    // Brings the total to 121 frames, as in the test without input, so the presses neither
    // shortened the wait nor restarted it.
    run(61);
    EXPECT_EQ(homeLoads, 1);
}
#endif
