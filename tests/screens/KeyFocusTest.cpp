#include "MenuFixture.h"
#include "engine/ui/Button.h"
#include "screens/StartController.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

/// The menus worked with keys alone.
class KeyFocusTest : public MenuFixture {
protected:
    /// The names of the focusable elements, in Tab order.
    static std::vector<std::string> order()
    {
        std::vector<std::string> names;
        for (GameObject* o : EventSystem::focusable()) {
            names.push_back(o->name());
        }
        return names;
    }
    /// All five daily rewards collected: no panel over the home screen.
    static void noDailyReward()
    {
        Preferences::current().setInt(std::string(StartController::DAILY_REWARD_COUNT), 5);
    }
    /// Presses `key` for the next frame.
    void key(NavKey k)
    {
        Input::feedNav(k);
        engine.frame(FRAME);
    }
    /// The middle of `o` in screen pixels.
    [[nodiscard]] static Vec2 screenCentre(const GameObject& o)
    {
        const auto* rect = o.getComponent<RectTransform>();
        return rect ? rect->localPointToScreenPoint(rect->rect().center()) : Vec2{};
    }
    [[nodiscard]] std::string focusedName() const
    {
        const EventSystem* events = EventSystem::current(engine);
        const GameObject* f = events ? events->focused() : nullptr;
        return f ? f->name() : "";
    }
    /// Tabs until `name` is focused (at most once round); false if it never is.
    bool tabTo(const std::string& name)
    {
        for (size_t i = 0; i <= order().size(); ++i) {
            if (focusedName() == name) {
                return true;
            }
            key(NavKey::Next);
        }
        return focusedName() == name;
    }
};

struct MenuCase {
    const char* scene;
    std::vector<std::string> order; ///< Tab order of the topmost panel's buttons
    const char* start;              ///< where the first Tab lands: the default button, else the first
    const char* target;             ///< a button reached by Tab and pressed with Enter
    const char* sceneAfter;         ///< the scene it opens
};

TEST_F(KeyFocusTest, EachMenuTabsInReadingOrderAndEnterPressesTheFocusedButton)
{
    Data::setUserGuideFinish();
    noDailyReward();
    const std::vector<MenuCase> cases = {
        {"Start",
         {"play", "levelMode", "endless", "versus", "character", "options", "fb", "gp", "rateUs", "moreGames",
          "share", "exit"},
         "play",
         "options",
         "Options"},
        {"CharacterSelect", {"back", "addCoin", "left", "right", "select"}, "select", "back", "Start"},
        {"LevelSelect",
         {"back", "button", "button", "button", "button", "nextPage", "button", "button", "button", "button"},
         "back",
         "nextPage",
         "LevelSelect"},
        {"Options", {"back", "MUSIC", "SOUND", "SCREEN SHAKE"}, "back", "back", "Start"},
        {"PrepareOne",
         {"back", "continue", "selectLevel", "changeCharacter"},
         "continue",
         "selectLevel",
         "LevelSelect"},
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.scene);
        open(c.scene);
        const std::vector<std::string> list = order();
        EXPECT_EQ(list, c.order);
        key(NavKey::Next);
        ASSERT_EQ(focusedName(), c.start);
        // Tab and Shift+Tab step through the list and wrap at its ends.
        const auto at = static_cast<size_t>(std::find(list.begin(), list.end(), c.start) - list.begin());
        key(NavKey::Previous);
        EXPECT_EQ(focusedName(), list[(at + list.size() - 1) % list.size()]);
        key(NavKey::Next);
        key(NavKey::Next);
        EXPECT_EQ(focusedName(), list[(at + 1) % list.size()]);
        ASSERT_TRUE(tabTo(c.target));
        key(NavKey::Submit);
        EXPECT_EQ(sceneAfterFrame(), c.sceneAfter);
    }
}

TEST_F(KeyFocusTest, EnterWithNothingFocusedPressesTheDefaultButton)
{
    Data::setUserGuideFinish();
    noDailyReward();
    const struct {
        const char* scene;
        const char* sceneAfter;
    } cases[] = {{"Start", "PrepareOne"}, {"PrepareOne", "OneLevel_gaint"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        open(c.scene);
        key(NavKey::Submit);
        EXPECT_EQ(sceneAfterFrame(), c.sceneAfter);
    }
    // No default: the first press shows where focus starts, the next presses it.
    open("Options");
    key(NavKey::Submit);
    EXPECT_EQ(focusedName(), "back");
    EXPECT_EQ(engine.scenes().activeSceneName(), "Options");
}

TEST_F(KeyFocusTest, ArrowsGoToTheNearestButtonThatWayAndTheFocusShows)
{
    Data::setUserGuideFinish();
    noDailyReward();
    open("Start");
    key(NavKey::Down); // the first arrow focuses the default button
    EXPECT_EQ(focusedName(), "play");
    const Button* play = object("play")->getComponent<Button>();
    EXPECT_TRUE(play->focused());
    EXPECT_EQ(play->targetGraphic()->tint(), play->focusedColor);
    const float rest = object("levelMode")->localScale().x;
    EXPECT_FLOAT_EQ(object("play")->localScale().x, rest * EventSystem::FOCUS_SCALE);
    // The arrow points at the focused button from its left and takes no taps.
    const auto marker = [this](const char* button) { return object(button)->find("Focus marker"); };
    ASSERT_NE(marker("play"), nullptr);
    EXPECT_TRUE(marker("play")->activeInHierarchy());
    EXPECT_LT(screenCentre(*marker("play")).x, screenCentre(*object("play")).x);
    key(NavKey::Down);
    EXPECT_EQ(focusedName(), "levelMode");
    EXPECT_EQ(marker("play"), nullptr) << "the arrow moved on";
    ASSERT_NE(marker("levelMode"), nullptr);
    EXPECT_FLOAT_EQ(marker("levelMode")->localScale().x, 1) << "not grown twice";
    EXPECT_FALSE(play->focused());
    EXPECT_EQ(play->targetGraphic()->tint(), play->normalColor);
    EXPECT_FLOAT_EQ(object("play")->localScale().x, rest);
    key(NavKey::Up);
    EXPECT_EQ(focusedName(), "play");
    key(NavKey::Up); // nothing above: focus stays
    EXPECT_EQ(focusedName(), "play");
    // A tap with the mouse clears the keys' focus.
    tapAt({5, 5});
    EXPECT_EQ(focusedName(), "");
    EXPECT_FALSE(marker("play")->activeSelf());
    // Taps go through the arrow to whatever lies under it.
    key(NavKey::Down);
    const Graphic* arrow = marker("play")->getComponent<Image>();
    EXPECT_NE(EventSystem::raycast(screenCentre(*marker("play"))), arrow);
}

TEST_F(KeyFocusTest, TheDailyRewardPanelTakesTheKeysFirstAndBackKeyStillWorks)
{
    Data::setUserGuideFinish();
    open("Start");
    ASSERT_TRUE(visible("dailyReward"));
    EXPECT_EQ(order(), std::vector<std::string>{"collect"});
    key(NavKey::Submit); // the only button there is
    EXPECT_FALSE(visible("dailyReward"));
    open("Options");
    backKey();
    EXPECT_EQ(sceneAfterFrame(), "Start");
}

} // namespace
