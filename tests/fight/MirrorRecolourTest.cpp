// The recolour of a mirror match, drawn: on every character it must make a figure that cannot pass
// for the original, and that stands out on the dark arena.

#include "../ColourDistance.h"
#include "../LogCapture.h"
#include "../ScratchDir.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "fight/Constants.h"
#include "fight/FightComponents.h"
#include "fight/Man.h"
#include "services/CharacterManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr int SIDE = 200; ///< pixels; the figure is about 160 high
/// The arena's background picture, averaged: the dark navy every battle is fought on.
constexpr Color ARENA{18 / 255.0f, 20 / 255.0f, 28 / 255.0f, 1};

constexpr float MIN_PIXEL_SHIFT = 40; ///< CIE76, see the test
constexpr float MIN_ON_ARENA = 55;    ///< CIE76, see the test

/// What the figure's pixels look like, drawn plainly and recoloured.
struct Looks {
    float pixelShift = 0;      ///< mean ΔE of a figure pixel to itself recoloured
    float meanShift = 0;       ///< ΔE between the figure's mean colours before and after
    float originalOnArena = 0; ///< ΔE between the plain figure's mean colour and the arena
    float recolouredOnArena = 0;
    int pixels = 0;
};

class MirrorRecolourTest : public ::testing::TestWithParam<int> {
protected:
    MirrorRecolourTest()
    {
        Preferences::setCurrent(&store_);
        registerFightComponents(ComponentRegistry::instance());
        Screen::setSize(SIDE, SIDE);
    }

    std::vector<Color> draw()
    {
        Graphics::drawFrame(engine, image.renderer());
        std::vector<Color> pixels;
        for (int y = 0; y < SIDE; ++y) {
            for (int x = 0; x < SIDE; ++x) {
                pixels.push_back(image.pixel(x, y));
            }
        }
        return pixels;
    }

    Looks measure(const Character& character)
    {
        GameObject* camera = engine.createObject("camera");
        auto* view = camera->addComponent<Camera>();
        view->backgroundColor = ARENA;
        const auto prefab = Resources::loadTemplate(character.prefab);
        EXPECT_TRUE(prefab) << character.name;
        if (!prefab) {
            return {};
        }
        GameObject* figure = engine.instantiate(*prefab, {0, 0, 0}, 0);
        // Framed on the body's height, whatever the figure's scale.
        view->orthographicSize = 1.6f * figure->lossyScale().y;
        camera->setPosition({0, 0.25f * figure->lossyScale().y, -10});
        const std::vector<Color> plain = draw();
        Man::changeMaterial(figure, Material::load(Constants::Material::MATERIAL_COLOR_CHANGE1));
        const std::vector<Color> recoloured = draw();

        Looks looks;
        Color sumPlain{0, 0, 0, 0};
        Color sumRecoloured{0, 0, 0, 0};
        for (std::size_t i = 0; i < plain.size(); ++i) {
            // The figure's own pixels: where either drawing is not the bare arena.
            if (colour::deltaE(plain[i], ARENA) < 3 && colour::deltaE(recoloured[i], ARENA) < 3) {
                continue;
            }
            ++looks.pixels;
            looks.pixelShift += colour::deltaE(plain[i], recoloured[i]);
            sumPlain = {sumPlain.r + plain[i].r, sumPlain.g + plain[i].g, sumPlain.b + plain[i].b, 1};
            sumRecoloured = {sumRecoloured.r + recoloured[i].r, sumRecoloured.g + recoloured[i].g,
                             sumRecoloured.b + recoloured[i].b, 1};
        }
        if (looks.pixels == 0) {
            return looks;
        }
        const auto n = static_cast<float>(looks.pixels);
        const Color meanPlain{sumPlain.r / n, sumPlain.g / n, sumPlain.b / n, 1};
        const Color meanRecoloured{sumRecoloured.r / n, sumRecoloured.g / n, sumRecoloured.b / n, 1};
        looks.pixelShift /= n;
        looks.originalOnArena = colour::deltaE(meanPlain, ARENA);
        looks.recolouredOnArena = colour::deltaE(meanRecoloured, ARENA);
        return looks;
    }

    ScratchDir dir_{"mirror-recolour"};
    Preferences store_{dir_.path / "preferences.db"};
    LogCapture log_;
    Engine engine;
    OffscreenRenderer image{SIDE, SIDE};
};

TEST_P(MirrorRecolourTest, TheRecolouredFigureCannotPassForTheOriginalAndStandsOutOnTheArena)
{
    ASSERT_TRUE(image.valid());
    const Character& character = CharacterManager::findCharacterById(GetParam());
    const Looks looks = measure(character);
    SCOPED_TRACE(character.name);
    ASSERT_GT(looks.pixels, 2000);
    // A figure pixel moves by 40 (CIE76) or more on average, far past what reads as another shade of
    // the same colour (about 10): here from 44 (Stick) to 81 (Lancer). The old multiplying blue tint,
    // which left Lancer blue against blue and Viper dark on navy, moved them by 38 and 24.
    EXPECT_GE(looks.pixelShift, MIN_PIXEL_SHIFT);
    // The recoloured figure's mean colour stands off the arena by 55 or more (here 57 to 72), far
    // beyond the darkest characters' own (Viper 19, Ronin 25): the old tint gave 7 to 50, failing
    // this on every character.
    EXPECT_GE(looks.recolouredOnArena, MIN_ON_ARENA);
    EXPECT_GT(looks.recolouredOnArena, looks.originalOnArena);
}

INSTANTIATE_TEST_SUITE_P(EveryCharacter, MirrorRecolourTest, ::testing::Range(0, 8),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return CharacterManager::findCharacterById(param.param).name;
                         });

} // namespace
