// A window draws a frame only when it could show something new: on the game's own screens, pressed
// through and into a paused battle, every frame it would not draw must look exactly like the last
// one it drew.

#include "MenuFixture.h"
#include "engine/render/FrameChanges.h"
#include "engine/render/Graphics.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Small, so drawing every frame of the walk stays cheap.
constexpr int W = 192;
constexpr int H = 108;

class ScreenFrameChangesTest : public MenuFixture {
protected:
    ScreenFrameChangesTest()
    {
        Screen::setSize(W, H);
        // In the engine's frame, where a window draws.
        engine.setFrameRenderer([this] { check(); });
    }
    ~ScreenFrameChangesTest() override { engine.setFrameRenderer({}); }

    /// Draws every frame into an image; one the window would not draw is compared with the last
    /// one it would.
    void check()
    {
        const bool changed = changes.changed(engine);
        if (changed) {
            changes.noteDrawn(engine);
        }
        Graphics::drawFrame(engine, image.renderer());
        std::vector<std::uint8_t> pixels = image.renderer().readPixels();
        if (changed) {
            shown = std::move(pixels);
            ++drawn;
        } else {
            ++still;
            if (pixels != shown) {
                missed.push_back(engine.scenes().activeSceneName() + " frame " +
                                 std::to_string(engine.frameCount()));
            }
        }
    }

    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            engine.frame(FRAME);
        }
    }

    OffscreenRenderer image{W, H};
    FrameChanges changes;
    std::vector<std::uint8_t> shown;
    int drawn = 0;
    int still = 0;
    std::vector<std::string> missed; ///< still frames that showed something new
};

TEST_F(ScreenFrameChangesTest, AFrameNotDrawnLooksLikeTheLastOneDrawn)
{
    ASSERT_TRUE(image.valid());
    open(Constants::Scene::SCENE_HOME);
    ASSERT_TRUE(visible("dailyReward"));
    frames(20);
    press("collect"); // the panel closes, the coins count up
    frames(40);
    press("play");
    EXPECT_EQ(sceneAfterFrame(), Constants::Scene::SCENE_PREPARE_ONE);
    frames(30);
    press("selectLevel");
    EXPECT_EQ(sceneAfterFrame(), Constants::Scene::SCENE_LEVEL_SELECT);
    frames(30);
    // A swipe: the pages follow the finger, then glide onto the next one.
    Input::feedPointer({PointerEvent::Kind::Down, {150, 60}, 0});
    engine.frame(FRAME);
    for (float x = 130; x >= 50; x -= 20) {
        Input::feedPointer({PointerEvent::Kind::Move, {x, 60}, 0});
        engine.frame(FRAME);
    }
    Input::feedPointer({PointerEvent::Kind::Up, {50, 60}, 0});
    frames(90);
    startFight(0);
    frames(30);
    backKey(); // the pause panel comes in over the frozen fight
    frames(150);

    EXPECT_TRUE(missed.empty()) << missed.size() << " frames, the first " << missed.front();
    EXPECT_GE(still, 100) << "the menus stand still between presses";
    EXPECT_GT(drawn, 250) << "the fight and what the presses set off are drawn";
}

} // namespace
