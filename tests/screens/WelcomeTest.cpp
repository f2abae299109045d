/*
 * Checks what happens when the game starts: the stored version is compared with the running one,
 * the first scene is chosen, and a locked progress file is waited for. The fixture adds a scratch
 * data folder and helpers for the cached remote configuration. Each test prepares the store, opens
 * the welcome scene and looks at the scene that is active afterwards. The last test replaces the
 * current store with one whose SQLite file is locked through a second connection.
 */
#include "screens/Welcome.h"
#include "MenuFixture.h"
#include "engine/platform/Application.h"
#include "monetization/RemoteConfig.h"
#include "services/PathHelper.h"
#include "services/ScratchDataDir.h"

#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

namespace {

class WelcomeTest : public MenuFixture {
protected:
    WelcomeTest()
    {
        // Members are built before this body runs, so `data` is already in place. The folder has
        // to exist because an output stream creates a file but not its parent folders.
        std::filesystem::create_directories(
            std::filesystem::path(PathHelper::CACHE_REMOTE_CONFIG_FILE()).parent_path());
    }

    ScratchDataDir data;

    static void writeCache()
    {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a scene can read it.
        std::ofstream(PathHelper::CACHE_REMOTE_CONFIG_FILE()) << R"({"interstitial_level_show": 9})";
    }
    static bool cacheExists() { return std::filesystem::exists(PathHelper::CACHE_REMOTE_CONFIG_FILE()); }
    static std::string storedVersion()
    {
        return Preferences::current().getString(std::string(Welcome::CLIENT_VERSION), "");
    }
};

TEST_F(WelcomeTest, VersionCheckStoresOnFirstStartDeletesTheCacheOnAnUpdateAndLeavesAnEqualVersion)
{
    struct Case {
        const char* what;
        std::optional<std::string> stored; ///< nothing: a first start
        bool cacheDeleted;
    };
    const std::vector<Case> cases = {
        {"first start", std::nullopt, false},
        {"update", std::string("0.0.1-old"), true},
        {"same version", Application::version(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous round stored the running version, so the key is removed to give each case
        // its own starting point.
        Preferences::current().deleteKey(std::string(Welcome::CLIENT_VERSION));
        if (c.stored) {
            Preferences::current().setString(std::string(Welcome::CLIENT_VERSION), *c.stored);
        }
        // Written again in every round, because the update case deletes it.
        writeCache();
        open(Welcome::SCENE_NAME);
        EXPECT_EQ(storedVersion(), Application::version());
        EXPECT_EQ(cacheExists(), !c.cacheDeleted);
        ASSERT_NE(RemoteConfig::Instance(), nullptr);
        // The value 9 holds in the update case too: deleting the cache affects the file, not the
        // values already loaded.
        EXPECT_EQ(RemoteConfig::Instance()->interstitial_level_show, 9) << "this run keeps what it loaded";
    }
}

TEST_F(WelcomeTest, FirstStartGoesIntoTheTutorialBattleAndLaterStartsToTheMenus)
{
    // The finished guide is not stored yet, so the start leads into the battle. Once it is stored,
    // the same call leads to the menus.
    open(Welcome::SCENE_NAME);
    EXPECT_EQ(engine.scenes().activeSceneName(), OneLevelMode::getSceneName());
    EXPECT_TRUE(shown("userGuide")) << "the tutorial guide of the first battle";
    EXPECT_EQ(engine.targetFrameRate(), 60);

    Data::setUserGuideFinish();
    open(Welcome::SCENE_NAME);
    // Without a splash scene registered, the start goes straight to the home screen.
    EXPECT_EQ(engine.scenes().activeSceneName(), Constants::Scene::SCENE_HOME);

    // Registering the scene is all that changes here, and the splash scene then takes precedence
    // over the home screen.
    engine.scenes().registerScene(std::string(Welcome::SCENE_SPLASH), [](Engine&) {});
    open(Welcome::SCENE_NAME);
    EXPECT_EQ(engine.scenes().activeSceneName(), Welcome::SCENE_SPLASH);
}

TEST_F(WelcomeTest, AProgressFileHeldByAnotherProgramIsWaitedForShowingThatItLoads)
{
    struct Case {
        const char* what;
        bool freed;    // during the wait; else never
        bool goodCopy; // a clean start left a copy to play from meanwhile
        std::string scene;
    };
    const std::vector<Case> cases = {
        {"freed during the wait", true, true, std::string(Constants::Scene::SCENE_HOME)},
        {"held on, from the good copy", false, true, std::string(Constants::Scene::SCENE_HOME)},
        {"held on, from the defaults", false, false, OneLevelMode::getSceneName()},
    };
    // Each case has a file of its own, such as "held0.db", so a copy left by one cannot serve the
    // next.
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const std::filesystem::path file = storeFile().parent_path() / ("held" + std::to_string(i) + ".db");
        for (int start = 0; start < 2; ++start) { // the second, clean start copies the finished guide
            Preferences store(file);
            store.setInt(std::string(Data::USER_GUIDE_FINISH), 1);
        }
        if (!c.goodCopy) {
            // Without the copy only defaults remain. In these the guide is not finished, so this
            // case expects the battle where the other two expect the home screen.
            std::filesystem::remove(std::filesystem::path(file).concat(".good"));
        }
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
        // The old journal mode keeps readers out while the other program writes.
        ASSERT_EQ(
            sqlite3_exec(other, "PRAGMA journal_mode=DELETE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr),
            SQLITE_OK);
        // Opened while the other connection holds its exclusive lock, so the progress cannot be
        // read and the store reports itself as temporary.
        Preferences held(file, Data::merge, {std::chrono::milliseconds(20), std::chrono::milliseconds(20)});
        Preferences::setCurrent(&held);
        ASSERT_TRUE(held.temporary());

        open(Welcome::SCENE_NAME);
        const Welcome* welcome = engine.findObjectOfType<Welcome>();
        ASSERT_NE(welcome, nullptr);
        ASSERT_NE(welcome->loading.get(), nullptr);
        EXPECT_TRUE(welcome->loading.get()->activeInHierarchy());
        // Half the waiting time passes, and a commit against the locked file must not end the
        // wait.
        runReal(Welcome::PROGRESS_WAIT / 2);
        held.commit();
        EXPECT_EQ(engine.scenes().activeSceneName(), Welcome::SCENE_NAME) << "still waiting";
        if (c.freed) {
            // Ending the transaction releases the lock, so the next commit reaches the file and
            // the store is no longer temporary.
            sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
            held.commit();
            EXPECT_FALSE(held.temporary());
            engine.frame(FRAME);
        } else {
            // With the half already spent this makes one and a half times the limit, so the screen
            // stops waiting and goes on with the temporary store.
            runReal(Welcome::PROGRESS_WAIT);
            EXPECT_TRUE(held.temporary());
        }
        EXPECT_EQ(sceneAfterFrame(), c.scene);
        sqlite3_close_v2(other);
    }
}

} // namespace
