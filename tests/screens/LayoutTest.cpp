/*
 * Puts the menus and the battle panels on five screen sizes and asks LayoutAudit for faults, where
 * an empty list means that everything fits. The menu test repeats its round under the ad banner,
 * and the panel tests switch HUD objects on and off directly. One test pushes a button under the
 * banner on purpose, to show that the audit does report such an overlap. A frame runs between each
 * change and its audit, so that the layout has caught up.
 */
#include "MenuFixture.h"
#include "battle/EndlessBattleFixture.h"
#include "engine/platform/DesktopAdService.h"
#include "engine/render/Screen.h"
#include "engine/ui/LayoutAudit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

struct Size {
    int width;
    int height;
};
/// 16:9, 21:9, a wide window, 4:3 and a phone held upright.
constexpr Size SIZES[] = {{1280, 720}, {2520, 1080}, {1280, 600}, {1024, 768}, {720, 1280}};

std::string nameOf(Size size)
{
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

class MenuLayoutTest : public MenuFixture {};

TEST_F(MenuLayoutTest, EveryMenuFitsEveryScreenWithAndWithoutTheBanner)
{
    // The ad service lives on a kept object made before any scene, as in the game.
    GameObject* kept = engine.createObject("ads");
    engine.keepAcrossScenes(kept);
    auto* ads = kept->addComponent<DesktopAdService>();
    ads->init("key");
    // The order matters: the banner is loaded at the start of the second pass and nothing hides it
    // again, so the pass without it has to come first.
    for (const bool banner : {false, true}) {
        if (banner) {
            ads->loadBanner(AdService::BannerSize::Standard, AdService::BannerPosition::Top);
        }
        for (const Size size : SIZES) {
            for (const auto& [scene, build] : MenuScenes::all()) {
                SCOPED_TRACE(scene + " at " + nameOf(size) + (banner ? " under the banner" : ""));
                // Set before the scene is opened, so that the menu is built for this size and not
                // resized into it.
                Screen::setSize(size.width, size.height);
                open(scene);
                engine.frame(FRAME);
                // Stops a pass from auditing a screen without the banner it claims to cover, or
                // with one it should not have.
                ASSERT_EQ(ads->bannerVisible(), banner);
                EXPECT_EQ(LayoutAudit::faults(engine), Strings{});
                // Home under the daily reward, once it is collected.
                if (GameObject* reward = object("dailyReward"); reward && reward->activeSelf()) {
                    // Hidden directly instead of through its button, which uncovers the home
                    // layout for a second audit in the same visit.
                    reward->setActive(false);
                    engine.frame(FRAME);
                    EXPECT_EQ(LayoutAudit::faults(engine), Strings{}) << "home";
                }
            }
        }
    }
}

TEST_F(MenuLayoutTest, TheAuditSeesWhatTheBannerCovers)
{
    // A layout that ignored the banner would have its header row under it: the audit must say so.
    GameObject* kept = engine.createObject("ads");
    engine.keepAcrossScenes(kept);
    auto* ads = kept->addComponent<DesktopAdService>();
    ads->init("key");
    ads->loadBanner(AdService::BannerSize::Standard, AdService::BannerPosition::Top);
    Screen::setSize(1280, 720);
    open(Constants::Scene::SCENE_CHARACTER_SELECT);
    GameObject* back = object("back");
    ASSERT_NE(back, nullptr);
    auto* rt = back->getComponent<RectTransform>();
    rt->anchoredPosition += Vec2{0, 200}; // into the banner's strip
    engine.frame(FRAME);
    const Strings faults = LayoutAudit::faults(engine);
    // A fault names two objects by their paths, the covered one first and then what lies over it.
    EXPECT_NE(std::find(faults.begin(), faults.end(), "Canvas/layout/back: under ads/ad overlays/banner"),
              faults.end())
        << ::testing::PrintToString(faults);
}

class LevelPanelLayoutTest : public MenuFixture {};

TEST_F(LevelPanelLayoutTest, ThePauseAndResultPanelsFitEveryScreen)
{
    startBattle(0);
    engine.frame(FRAME);
    for (const char* panel : {"pausePanel", "resultPanel"}) {
        for (const Size size : SIZES) {
            SCOPED_TRACE(std::string(panel) + " at " + nameOf(size));
            Screen::setSize(size.width, size.height);
            ASSERT_NE(hud(panel), nullptr);
            // Each panel is shown, audited and hidden again before the next size, so the two
            // panels are never audited together.
            hud(panel)->setActive(true);
            engine.frame(FRAME);
            EXPECT_EQ(LayoutAudit::faults(engine), Strings{});
            // The first screen of the battle: the HUD over the fight.
            hud(panel)->setActive(false);
            engine.frame(FRAME);
            EXPECT_EQ(LayoutAudit::faults(engine), Strings{});
        }
    }
}

class EndlessPanelLayoutTest : public EndlessBattleFixture {};

TEST_F(EndlessPanelLayoutTest, TheReliveAndResultPanelsFitEveryScreen)
{
    withAds();
    startEndlessFight();
    playerFalls();
    ASSERT_TRUE(shown("resultPanel/window/relive")) << "the relive offer comes first";
    for (const bool relive : {true, false}) {
        // Both parts of the window follow the same flag, so exactly one of them is on show in each
        // round.
        hud("resultPanel/window/relive")->setActive(relive);
        hud("resultPanel/window/btns")->setActive(!relive);
        for (const Size size : SIZES) {
            SCOPED_TRACE(std::string(relive ? "relive" : "result") + " at " + nameOf(size));
            Screen::setSize(size.width, size.height);
            engine.frame(FRAME);
            EXPECT_EQ(LayoutAudit::faults(engine), Strings{});
        }
    }
}

} // namespace
