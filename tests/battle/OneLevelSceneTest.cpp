#include "LevelBattleFixture.h"

#include "engine/render/Graphics.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

#include <set>
#include <tuple>

namespace {

using OneLevelSceneTest = LevelBattleFixture;

// Colours seen in a coarse sample of the frame drawn headless, as a screenshot draws it.
std::size_t coloursInFrame(Engine& engine)
{
    OffscreenRenderer image(Screen::HEADLESS_WIDTH, Screen::HEADLESS_HEIGHT);
    EXPECT_TRUE(image.valid());
    if (!image.valid()) {
        return 0;
    }
    Graphics::drawFrame(engine, image.renderer());
    std::set<std::tuple<int, int, int>> colours;
    for (int y = 0; y < Screen::HEADLESS_HEIGHT; y += 7) {
        for (int x = 0; x < Screen::HEADLESS_WIDTH; x += 7) {
            const Color c = image.pixel(x, y);
            colours.emplace(static_cast<int>(c.r * 255), static_cast<int>(c.g * 255),
                            static_cast<int>(c.b * 255));
        }
    }
    return colours.size();
}

// Screenshots at every stage of a battle: the guide, the countdown, the fight with the drag pad at rest
// (scaled far past the screen, see-through) and in use, and the result. The sanitizer build runs this too.
TEST_F(OneLevelSceneTest, ScreenshotsOfEveryStageDrawCleanly)
{
    startBattle(2, true);
    EXPECT_GT(coloursInFrame(engine), 8u) << "the guide";
    tap("userGuide");
    runReal(1);
    EXPECT_GT(coloursInFrame(engine), 8u) << "the countdown";
    runReal(3.2);
    EXPECT_GT(coloursInFrame(engine), 8u) << "the fight, pad at rest";
    gen().dragBegin();
    runGame(0.5);
    EXPECT_GT(coloursInFrame(engine), 8u) << "the fight, pad in use";
    gen().dragEnd();
    for (ManAI* enemy : enemies()) {
        kill(*enemy);
    }
    runGame(2.1);
    EXPECT_TRUE(shown("resultPanel"));
    EXPECT_GT(coloursInFrame(engine), 8u) << "the result";
    EXPECT_TRUE(errors.empty());
}

// A headless battle that takes no screenshot decodes no picture: sizes come from the files' headers.
// Drawing a frame decodes what it shows.
TEST_F(OneLevelSceneTest, PicturesAreDecodedOnlyWhenDrawn)
{
    // Pictures earlier tests of this process drew load anew.
    Sprite::clearCache();
    Texture::clearCache();
    startFight(2);
    runGame(1);
    const auto pictures = [&] {
        std::vector<const Texture*> found;
        for (GameObject* o : engine.objects()) {
            if (auto* r = o->getComponent<SpriteRenderer>(); r && r->sprite) {
                found.push_back(r->sprite->texture().get());
            }
        }
        return found;
    };
    ASSERT_GT(pictures().size(), 20u) << "the arena and three fighters";
    for (const Texture* picture : pictures()) {
        EXPECT_FALSE(picture->decoded());
    }
    const auto floor = Texture::load("Arena/floor");
    ASSERT_TRUE(floor);
    EXPECT_FALSE(floor->decoded());
    EXPECT_EQ(floor->width(), 24);

    EXPECT_GT(coloursInFrame(engine), 8u);
    EXPECT_TRUE(floor->decoded());
    EXPECT_TRUE(errors.empty());
}

} // namespace
