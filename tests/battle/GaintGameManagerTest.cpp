#include "LevelBattleFixture.h"

#include "engine/core/Json.h"
#include "engine/platform/Report.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "services/EventService.h"
#include "services/MessageImp.h"

#include <sqlite3.h>

#include <climits>

namespace {

/// What PAUSE and UNPAUSE saw: the time scale and whether the pause screen showed yet.
struct PauseWatch {
    std::vector<float> scales;
    std::vector<bool> panelShown;
    const GaintGameManager* flow = nullptr;

    EventSubscription pause =
        EventService::Instance().GetEvent<MessageImp::PAUSE>().Subscribe(this, &PauseWatch::onEvent);
    EventSubscription unpause =
        EventService::Instance().GetEvent<MessageImp::UNPAUSE>().Subscribe(this, &PauseWatch::onEvent);

    explicit PauseWatch(const GaintGameManager& f) : flow(&f) {}
    PauseWatch(const PauseWatch&) = delete;
    PauseWatch& operator=(const PauseWatch&) = delete;

    void onEvent()
    {
        scales.push_back(Time::timeScale());
        panelShown.push_back(flow->pausePanel->activeSelf());
    }
};

using GaintGameManagerTest = LevelBattleFixture;

// The result shows 2 s of game time after the deciding death, not before.
TEST_F(GaintGameManagerTest, ResultComes2sOfGameTimeAfterTheDecidingDeath)
{
    for (const bool playerFalls : {false, true}) {
        SCOPED_TRACE(playerFalls ? "defeat" : "victory");
        startFight(1);
        GaintGameManager& f = flow();
        if (playerFalls) {
            kill(player());
        } else {
            kill(*enemies()[0]);
        }
        runGame(1.9);
        EXPECT_FALSE(shown("resultPanel"));
        EXPECT_EQ(f.result(), GaintGameManager::Result::None);
        runGame(0.15);
        EXPECT_TRUE(shown("resultPanel"));
        EXPECT_EQ(f.result(), playerFalls ? GaintGameManager::Result::Fail : GaintGameManager::Result::Win);
        EXPECT_EQ(f.resultImg->sprite(), playerFalls ? f.resultTitleFail : f.resultTitleWin);
        EXPECT_TRUE(f.resultImg->sprite());
        EXPECT_TRUE(engine.findObjectOfType<CameraResize>()->gameFinish);
    }
}

// The player and the last enemy falling within 2 s of each other: the first death decides, and
// no second result follows it.
TEST_F(GaintGameManagerTest, TheFirstDecidingDeathDecides)
{
    for (const bool playerFirst : {true, false}) {
        SCOPED_TRACE(playerFirst ? "player first" : "enemy first");
        startFight(3);
        int finishes = 0;
        struct Counter {
            int* n;
            void onFinish() { ++*n; }
        } counter{&finishes};
        EventSubscription subscription =
            EventService::Instance().GetEvent<MessageImp::GAME_FINISH>().Subscribe(&counter,
                                                                                   &Counter::onFinish);
        ManAI& enemy = *enemies()[0];
        if (playerFirst) {
            kill(player());
            runGame(1);
            kill(enemy);
        } else {
            kill(enemy);
            runGame(1);
            kill(player());
        }
        runGame(3);
        subscription.disconnect();
        EXPECT_EQ(finishes, 1);
        EXPECT_EQ(flow().result(),
                  playerFirst ? GaintGameManager::Result::Fail : GaintGameManager::Result::Win);
        EXPECT_EQ(OneLevelMode::getUnlockedLevel(), playerFirst ? 0 : 4);
    }
}

TEST_F(GaintGameManagerTest, ThreeEnemiesAreWonOnlyAfterTheThirdFalls)
{
    startFight(2);
    GaintGameManager& f = flow();
    EXPECT_EQ(f.enemyCount, 3);
    std::vector<ManAI*> ai = enemies();
    kill(*ai[0]);
    runGame(0.5);
    kill(*ai[1]);
    runGame(3);
    EXPECT_EQ(f.killCount, 2);
    EXPECT_FALSE(shown("resultPanel"));
    EXPECT_FALSE(engine.findObjectOfType<CameraResize>()->gameFinish);
    kill(*ai[2]);
    runGame(1.9);
    EXPECT_FALSE(shown("resultPanel"));
    runGame(0.15);
    EXPECT_TRUE(shown("resultPanel"));
    EXPECT_EQ(f.result(), GaintGameManager::Result::Win);
}

// The time star holds up to mission_time on the clock; the health star needs strictly more than
// mission_hp percent. Level 0: mission_time 30, mission_hp 50, player HP_BASE 80.
TEST_F(GaintGameManagerTest, StarsAtTheirBoundaries)
{
    struct Case {
        float clock;   ///< game seconds on the battle clock
        float hpShare; ///< the player's HP / HP_BASE
        bool timeStar;
        bool healthStar;
    };
    const Case cases[] = {
        {30.0f, 0.9f, true, true},    // clock = mission_time
        {30.49f, 0.9f, true, true},   // counts as 30
        {30.5f, 0.9f, false, true},   // counts as 31
        {31.0f, 0.9f, false, true},   // one second more
        {10.0f, 0.5f, true, false},   // exactly mission_hp percent
        {10.0f, 0.5125f, true, true}, // one hit point more
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clock << " s, " << c.hpShare);
        startFight(0);
        GaintGameManager& f = flow();
        TimeCount& clock = *f.timeCount;
        clock.finish();
        clock.value = c.clock;
        player().HP = player().HP_BASE * c.hpShare;
        f.win();
        EXPECT_EQ(f.stars(), 1 + c.timeStar + c.healthStar);
        EXPECT_EQ(OneLevelMode::getLevelStar(0), f.stars());
        EXPECT_EQ(f.star1->sprite() == f.starFail, false);
        EXPECT_EQ(f.star2->sprite() == f.starFail, !c.timeStar);
        EXPECT_EQ(f.star3->sprite() == f.starFail, !c.healthStar);
        EXPECT_EQ(f.starTxt2->color() == f.starTxtColorFail, !c.timeStar);
        EXPECT_EQ(f.starTxt3->color() == f.starTxtColorFail, !c.healthStar);
        EXPECT_EQ(f.starTxt1->text(), "Win the battle");
        EXPECT_EQ(f.starTxt2->text(), "Win within 30 s");
        EXPECT_EQ(f.starTxt3->text(), "Keep more than 50% health");
    }
}

TEST_F(GaintGameManagerTest, WinningUnlocksTheNextLevelButNeverLowersTheUnlocked)
{
    struct Case {
        int level;
        int unlockedBefore;
        int unlockedAfter;
    };
    for (const Case c : {Case{3, 7, 7}, Case{3, 3, 4}, Case{3, 4, 4}, Case{4, 0, 5}}) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", unlocked " << c.unlockedBefore);
        OneLevelMode::unlockLevel(c.unlockedBefore);
        startFight(c.level);
        kill(*enemies()[0]);
        runGame(2.1);
        EXPECT_EQ(OneLevelMode::getUnlockedLevel(), c.unlockedAfter);
    }
}

TEST_F(GaintGameManagerTest, OnlyAWinWithANextLevelOffersTheNextLevelButton)
{
    struct Case {
        int level;
        bool next;
    };
    for (const Case c : {Case{0, true}, Case{3, true}, Case{4, false}, Case{9, false}}) {
        SCOPED_TRACE(c.level);
        startFight(c.level);
        kill(*enemies()[0]);
        runGame(2.1);
        EXPECT_EQ(shown("resultPanel/window/successBtns"), c.next);
        EXPECT_EQ(shown("resultPanel/window/failBtns"), !c.next);
        EXPECT_EQ(shown("resultPanel/window/successBtns/next"), c.next);
    }
}

TEST_F(GaintGameManagerTest, DefeatMissesEveryStarAndStoresNothing)
{
    OneLevelMode::saveLevelStart(3, 2);
    OneLevelMode::unlockLevel(3);
    startFight(3);
    kill(player());
    runGame(2.1);
    GaintGameManager& f = flow();
    EXPECT_EQ(f.result(), GaintGameManager::Result::Fail);
    for (const Image* star : {f.star1.get(), f.star2.get(), f.star3.get()}) {
        EXPECT_EQ(star->sprite(), f.starFail);
    }
    for (const Text* text : {f.starTxt1.get(), f.starTxt2.get(), f.starTxt3.get()}) {
        EXPECT_EQ(text->color(), f.starTxtColorFail);
    }
    EXPECT_EQ(f.starTxt2->text(), "Win within 50 s");
    EXPECT_EQ(f.starTxt3->text(), "Keep more than 25% health");
    EXPECT_FALSE(shown("resultPanel/window/successBtns"));
    EXPECT_TRUE(shown("resultPanel/window/failBtns"));
    EXPECT_EQ(OneLevelMode::getLevelStar(3), 2);
    EXPECT_EQ(OneLevelMode::getUnlockedLevel(), 3);
    EXPECT_EQ(OneLevelMode::getLevelCurrent(), 3);
}

TEST_F(GaintGameManagerTest, WinningAgainWithFewerStarsLowersThem)
{
    OneLevelMode::saveLevelStart(0, 3);
    startFight(0);
    GaintGameManager& f = flow();
    f.timeCount->finish();
    f.timeCount->value = 99;
    player().HP = 1;
    f.win();
    EXPECT_EQ(f.stars(), 1);
    EXPECT_EQ(OneLevelMode::getLevelStar(0), 1);
}

// The first battle ever stands still behind the guide until it is tapped; later ones count down
// straight away.
TEST_F(GaintGameManagerTest, GuideShowsOnlyOnTheFirstBattle)
{
    startBattle(0, true);
    EXPECT_TRUE(shown("userGuide"));
    EXPECT_FALSE(shown("countDown"));
    runReal(10);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    EXPECT_DOUBLE_EQ(engine.gameTime(), 0);
    EXPECT_FALSE(Data::isUserGuideFinish());

    tap("userGuide");
    EXPECT_FALSE(shown("userGuide"));
    EXPECT_TRUE(Data::isUserGuideFinish());
    EXPECT_TRUE(shown("countDown"));
    runReal(4.2);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_GT(engine.gameTime(), 0);

    ASSERT_TRUE(engine.scenes().loadSceneNow(OneLevelMode::getSceneName()));
    EXPECT_FALSE(shown("userGuide"));
    EXPECT_TRUE(shown("countDown"));
    runReal(4.2);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

TEST_F(GaintGameManagerTest, AutopilotTapsTheGuideAwayLikeAPlayer)
{
    Autopilot::requests().player1 = true;
    startBattle(0, true);
    runReal(0.5);
    EXPECT_TRUE(shown("userGuide"));
    runReal(1);
    EXPECT_FALSE(shown("userGuide"));
    EXPECT_TRUE(Data::isUserGuideFinish());
    runReal(4.2);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

TEST_F(GaintGameManagerTest, PauseDuringSlowMotionRestoresIt)
{
    startFight(0);
    GaintGameManager& f = flow();
    PauseWatch watch(f);
    Time::setTimeScale(0.4f);
    tap("pauseButton");
    EXPECT_TRUE(shown("pausePanel"));
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    EXPECT_FLOAT_EQ(f.lastScaleTime, 0.4f);
    runReal(3);
    tap("pausePanel/window/buttons/continue");
    EXPECT_FALSE(shown("pausePanel"));
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.4f);
    // Each announcement comes first: before the scale changes and the screen opens or closes.
    EXPECT_EQ(watch.scales, (std::vector<float>{0.4f, 0}));
    EXPECT_EQ(watch.panelShown, (std::vector<bool>{false, true}));
}

// Screens that are not built yet: the button sets the time scale to 1 and asks for the scene,
// which is logged as missing and changes nothing.
TEST_F(GaintGameManagerTest, ButtonsToScreensNotBuiltYetLeaveTheBattleAsItIs)
{
    struct Case {
        const char* button;
        std::string_view scene;
    };
    const Case cases[] = {
        {"pausePanel/window/buttons/home", Constants::Scene::SCENE_HOME},
        {"pausePanel/window/buttons/levels", Constants::Scene::SCENE_LEVEL_SELECT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        startFight(0);
        errors.clear();
        const Ref<GameObject> before = engine.find("LevelHud");
        tap("pauseButton");
        tap(c.button);
        engine.frame(FRAME);
        EXPECT_FLOAT_EQ(Time::timeScale(), 1);
        EXPECT_TRUE(before) << "the battle is still on"; // a new one could take the old address
        EXPECT_EQ(engine.find("LevelHud"), before.get());
        EXPECT_EQ(engine.scenes().activeSceneName(), OneLevelMode::getSceneName());
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.back().find(c.scene), std::string::npos) << errors.back();
    }
}

TEST_F(GaintGameManagerTest, RetryAndNextLevelLoadTheBattleAgain)
{
    startFight(1);
    kill(*enemies()[0]);
    runGame(2.1);
    // The old HUD is told apart from the new one by its reference going empty: a new object may
    // take the address of the old.
    Ref<GameObject> before = engine.find("LevelHud");
    tap("resultPanel/window/successBtns/retry");
    engine.frame(FRAME);
    EXPECT_FALSE(before) << "the old battle is gone";
    EXPECT_NE(engine.find("LevelHud"), nullptr);
    EXPECT_EQ(OneLevelMode::getLevelCurrent(), 1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0); // the new battle's countdown holds it

    runReal(4.2);
    kill(*enemies()[0]);
    runGame(2.1);
    before = engine.find("LevelHud");
    tap("resultPanel/window/successBtns/next");
    engine.frame(FRAME);
    EXPECT_FALSE(before) << "the old battle is gone";
    EXPECT_NE(engine.find("LevelHud"), nullptr);
    EXPECT_EQ(OneLevelMode::getLevelCurrent(), 2);
    EXPECT_EQ(flow().enemyCount, 3);
}

// The run report follows the battle as it goes: the clock, the kills, the player's health and the
// result each show up in it on the frame they change.
TEST_F(GaintGameManagerTest, RunReportFollowsTheBattle)
{
    startFight(2);
    const Json& report = Report::figures();
    EXPECT_EQ(report["level"], 2);
    EXPECT_EQ(report["result"], nullptr);
    runGame(3);
    EXPECT_EQ(report["timeCount"], flow().timeCount->getTimeCount());
    EXPECT_GE(report["timeCount"].get<int>(), 3);

    player().onDamage(*enemies()[0], 7);
    engine.frame(FRAME);
    EXPECT_EQ(report["playerHP"], player().HP);
    EXPECT_EQ(report["HP_BASE"], player().HP_BASE);

    kill(*enemies()[0]);
    EXPECT_EQ(report["kills"], 1) << "at once, not only on the next frame";
    for (ManAI* enemy : enemies()) {
        kill(*enemy);
    }
    runGame(2.1);
    EXPECT_EQ(report["kills"], flow().killCount);
    EXPECT_EQ(report["result"], "win");
    EXPECT_EQ(report["stars"], flow().stars());
}

TEST_F(GaintGameManagerTest, CoinTextFollowsTheStoredTotal)
{
    startFight(0);
    EXPECT_EQ(flow().coins->text(), std::to_string(Data::getCoins()));
    Data::updateCoins(25);
    EXPECT_EQ(flow().coins->text(), std::to_string(Data::getCoins()));
}

// Every component of the battle that listens to the bus lets go of it with the scene: once the
// scene is gone no event reaches one (the sanitizer build catches a call into a freed component).
TEST_F(GaintGameManagerTest, LeavingTheBattleLetsGoOfTheBus)
{
    Autopilot::requests().player1 = true;
    startBattle(2);
    runReal(1); // the countdown still runs, so every listener is on the stage
    ASSERT_NE(engine.findObjectOfType<CountDown>(), nullptr);
    ASSERT_NE(engine.findObjectOfType<TimeCount>(), nullptr);
    ASSERT_NE(engine.findObjectOfType<CameraResize>(), nullptr);
    ASSERT_NE(engine.findObjectOfType<Autopilot>(), nullptr);
    ASSERT_EQ(enemies().size(), 3u);

    engine.scenes().registerScene("Empty",
                                  [](Engine& e) { e.createObject("fallen")->addComponent<ManPlayer>(); });
    ASSERT_TRUE(engine.scenes().loadSceneNow("Empty"));
    ASSERT_EQ(engine.findObjectOfType<GaintGameManager>(), nullptr);
    ManPlayer& fallen = *engine.findObjectOfType<ManPlayer>();

    EventService& bus = EventService::Instance();
    bus.GetEvent<MessageImp::DIE_MAN>().Publish(fallen);
    bus.GetEvent<MessageImp::GAME_FINISH>().Publish();
    bus.GetEvent<MessageImp::GAME_RELIVE>().Publish();
    bus.GetEvent<MessageImp::COUNT_DOWN_FINISH>().Publish();
    bus.GetEvent<MessageImp::COIN_UPDATED>().Publish();
    bus.GetEvent<MessageImp::PAUSE>().Publish();
    bus.GetEvent<MessageImp::UNPAUSE>().Publish();
    runReal(5);
    EXPECT_TRUE(errors.empty());
}

// Another program holds the store through a whole battle: nothing read or written goes wrong, and
// everything lands once it lets go.
TEST_F(GaintGameManagerTest, StoreHeldByAnotherProgramKeepsCoinsAndLevels)
{
    Data::updateCoins(1234 - 50);
    OneLevelMode::unlockLevel(3);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(storeFile().c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    startFight(3);
    Data::updateCoins(10); // as a combo would pay
    kill(*enemies()[0]);
    runGame(2.1);
    EXPECT_EQ(Data::getCoins(), 1244);
    EXPECT_EQ(OneLevelMode::getUnlockedLevel(), 4);
    EXPECT_GT(OneLevelMode::getLevelStar(3), 0);
    EXPECT_GT(Preferences::current().pendingWrites(), 0u);

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(other);
    Preferences::commitCurrent();
    EXPECT_EQ(Preferences::current().pendingWrites(), 0u);
    Preferences reopened(storeFile());
    EXPECT_EQ(reopened.getInt(std::string(Data::COINS), 0), 1244);
    EXPECT_EQ(reopened.getInt(std::string(Data::LEVEL_UNLOCKED), 0), 4);
    EXPECT_EQ(reopened.getInt(std::string(Data::LEVEL_CURRENT), 0), 3);
    EXPECT_TRUE(errors.empty());
}

// A stored level past the table, up to INT_MAX, plays the last level and keeps its results there.
TEST_F(GaintGameManagerTest, StoredLevelPastTheTablePlaysTheLastLevel)
{
    const int last = OneLevelMode::getLevelCount() - 1;
    for (const int stored : {last + 1, 99, INT_MAX}) {
        SCOPED_TRACE(stored);
        startFight(stored);
        EXPECT_EQ(flow().level, last);
        kill(*enemies()[0]);
        runGame(2.1);
        EXPECT_GT(OneLevelMode::getLevelStar(last), 0);
        EXPECT_EQ(OneLevelMode::getLevelStar(stored), 0);
        EXPECT_EQ(OneLevelMode::getUnlockedLevel(), last + 1);
        Preferences::current().deleteKey(std::string(Data::STAR_NORMAL) + std::to_string(last));
    }
}

// A fighter whose template is broken never reaches the stage: the battle is fought, and decided,
// with the fighters that did.
TEST_F(GaintGameManagerTest, TheBattleCountsTheFightersActuallySpawned)
{
    using Result = GaintGameManager::Result;
    struct Case {
        const char* name;
        int level;
        int brokenCharacter;
        std::size_t enemiesSpawned;
        Result result; ///< once every spawned enemy has fallen
    };
    const Case cases[] = {
        {"one of three enemies missing", 2, 2, 2, Result::Win},
        {"the only enemy missing", 1, 1, 0, Result::Win},
        {"the player missing", 0, 0, 0, Result::Fail}, // the enemy is of the player's character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        breakFighterTemplate(c.brokenCharacter);
        startFight(c.level);
        ASSERT_EQ(enemies().size(), c.enemiesSpawned);
        EXPECT_EQ(flow().enemyCount, static_cast<int>(c.enemiesSpawned));
        EXPECT_FALSE(errors.empty());
        for (ManAI* enemy : enemies()) {
            kill(*enemy);
        }
        runGame(2.1);
        EXPECT_EQ(flow().result(), c.result);
        errors.clear();
    }
}

} // namespace
