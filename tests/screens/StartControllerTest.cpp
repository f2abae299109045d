/*
 * Checks the home screen: the daily reward series, the buttons to other screens and pages, the
 * menu music and the back key. The fixture's helpers read and write the two preference keys behind
 * the reward, a count of collections and the date of the last one. Tests prepare these, then open
 * the home scene or question its live controller. Today is the fixed date of MenuFixture unless a
 * test moves it, and storing that date keeps the reward panel from covering the buttons.
 */
#include "screens/StartController.h"
#include "MenuFixture.h"

#include "engine/platform/UrlOpener.h"
#include "monetization/fb.h"

namespace {

class StartControllerTest : public MenuFixture {
protected:
    // A missing key reads as 0, the state before the first collection.
    static int count()
    {
        return Preferences::current().getInt(std::string(StartController::DAILY_REWARD_COUNT), 0);
    }
    static std::string date()
    {
        return Preferences::current().getString(std::string(StartController::DAILY_REWARD_DATE), "");
    }
    static void setCount(int n)
    {
        Preferences::current().setInt(std::string(StartController::DAILY_REWARD_COUNT), n);
    }
    static void setDate(const std::string& d)
    {
        Preferences::current().setString(std::string(StartController::DAILY_REWARD_DATE), d);
    }
    // Looked up on every call instead of being kept, so it is the controller of the scene open at
    // that moment. The home scene must be open.
    StartController& home() const
    {
        auto* c = engine.findObjectOfType<StartController>();
        EXPECT_NE(c, nullptr);
        return *c;
    }
};

TEST_F(StartControllerTest, FiveCollectionsOnFiveDaysPayTheSeriesThenTheRewardEnds)
{
    const int paid[] = {100, 200, 500, 1000, 1200};
    for (int day = 0; day < 5; ++day) {
        SCOPED_TRACE(day);
        // Moves the date one day per round, from 5 to 9 March, so each round finds an earlier date
        // stored.
        LocalDate::setToday(LocalDate{2024, 3, 5 + day});
        open(Constants::Scene::SCENE_HOME);
        ASSERT_TRUE(visible("dailyReward"));
        // Read after the scene has opened, so the difference is what the tap on "collect" paid.
        const int before = Data::getCoins();
        press("collect");
        EXPECT_EQ(Data::getCoins(), before + paid[day]);
        EXPECT_FALSE(visible("dailyReward"));
        EXPECT_EQ(count(), day + 1);
        // Month and day are stored without leading zeros: the first round leaves "2024-3-5".
        EXPECT_EQ(date(), "2024-3-" + std::to_string(5 + day));
        EXPECT_EQ(sounds().back(), "coinCollect");

        open(Constants::Scene::SCENE_HOME);
        EXPECT_FALSE(visible("dailyReward")) << "the same day again";
    }
    // A new date that would be due by itself, so only the count of 5 can keep the panel hidden.
    LocalDate::setToday(LocalDate{2024, 4, 1});
    open(Constants::Scene::SCENE_HOME);
    EXPECT_FALSE(visible("dailyReward")) << "never after the fifth";
}

TEST_F(StartControllerTest, ARewardIsDueOnAnyOtherDayAlsoAfterAClockChange)
{
    struct Case {
        const char* stored;
        bool due;
    };
    // Only the exact text of today, "2024-3-5", blocks the reward. "2024-03-05" names the same day
    // but differs as text and is due, and so is the later "2024-3-6", which a clock set back could
    // leave in the store.
    const std::vector<Case> cases = {
        {"", true},         {"2024-3-5", false},  {"2024-3-4", true}, {"2024-3-6", true}, {"2025-3-5", true},
        {"2024-2-5", true}, {"2024-03-05", true}, {"2024-3", true},   {"nonsense", true},
    };
    open(Constants::Scene::SCENE_HOME);
    // checkReward() sees the newly stored date at once, so the scene is opened only once for the
    // whole table.
    for (const Case& c : cases) {
        setDate(c.stored);
        EXPECT_EQ(home().checkReward(), c.due) << '"' << c.stored << '"';
    }
    // Yesterday's date is due by itself, so in this loop the count alone decides: 0 to 4 index the
    // five payments, and values on either side give no reward.
    setDate("2024-3-4");
    for (const int n : {-1, 5, 6}) {
        setCount(n);
        EXPECT_FALSE(home().checkReward()) << "count " << n;
    }
}

TEST_F(StartControllerTest, CollectingWithNoneLeftPaysNothing)
{
    open(Constants::Scene::SCENE_HOME);
    setCount(5);
    const int before = Data::getCoins();
    // Called directly, without the panel, so the method itself has to refuse when the count has
    // reached 5.
    home().collectReward();
    EXPECT_EQ(Data::getCoins(), before);
    EXPECT_EQ(count(), 5);
}

TEST_F(StartControllerTest, ModeButtonsStoreTheModeAndOpenTheCharacterScreen)
{
    struct Case {
        const char* button;
        std::string_view scene;
        std::optional<bool> endless; ///< the stored mode afterwards; nothing: unchanged
    };
    const std::vector<Case> cases = {
        {"endless", Constants::Scene::SCENE_CHARACTER_SELECT, true},
        {"levelMode", Constants::Scene::SCENE_CHARACTER_SELECT, false},
        {"character", Constants::Scene::SCENE_CHARACTER_SELECT, std::nullopt},
        {"options", Constants::Scene::SCENE_OPTIONS, std::nullopt},
        {"play", Constants::Scene::SCENE_PREPARE_ONE, std::nullopt},
    };
    setDate("2024-3-5"); // no reward panel in the way
    for (const Case& c : cases) {
        // Set to true in each round, so "levelMode" has to change it, while a button with no mode
        // of its own must leave it true.
        Data::setLastPlayEndless(true);
        open(Constants::Scene::SCENE_HOME);
        press(c.button);
        EXPECT_EQ(sceneAfterFrame(), c.scene) << c.button;
        EXPECT_EQ(Data::isLastPlayEndless(), c.endless.value_or(true)) << c.button;
    }
}

TEST_F(StartControllerTest, CommunityAndStoreButtonsOpenTheirPages)
{
    setDate("2024-3-5");
    open(Constants::Scene::SCENE_HOME);
    std::vector<std::string> opened;
    // Takes the place of the real launcher, so no browser starts. The last argument of the command
    // is the page to open.
    UrlOpener::setLauncher([&](const std::vector<std::string>& argv) {
        opened.push_back(argv.back());
        return true;
    });
    press("fb");
    press("gp"); // a desktop has no store page: nothing opens
    EXPECT_EQ(opened, std::vector<std::string>{fb::LINK});
    EXPECT_EQ(sceneAfterFrame(), Constants::Scene::SCENE_HOME);
}

TEST_F(StartControllerTest, MenuMusicStartsOnceAndTheBackKeyStaysHome)
{
    setDate("2024-3-5");
    open(Constants::Scene::SCENE_HOME);
    AudioSource* bg = SoundManager::instance().getBgAudio();
    ASSERT_TRUE(bg->isPlaying());
    EXPECT_FALSE(SoundManager::instance().isBgMusicFight());
    // Music that plays on can only move past this position, while a restart would begin from zero
    // again.
    const double position = bg->time();
    engine.frame(FRAME);
    open(Constants::Scene::SCENE_HOME);
    EXPECT_GT(bg->time(), position) << "entering home again does not restart the music";

    // Created just before the key press, so messages from opening the scenes are not counted.
    LogCapture log;
    backKey();
    EXPECT_EQ(sceneAfterFrame(), Constants::Scene::SCENE_HOME);
    EXPECT_EQ(log.of(Log::Level::Info).size(), 1u);
}

} // namespace
