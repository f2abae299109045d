#include "screens/Welcome.h"
#include "MenuFixture.h"
#include "engine/platform/Application.h"
#include "services/PathHelper.h"
#include "services/ScratchDataDir.h"

#include <fstream>

namespace {

class WelcomeTest : public MenuFixture {
protected:
    WelcomeTest()
    {
        useScratchDataDir();
        std::filesystem::create_directories(
            std::filesystem::path(PathHelper::CACHE_REMOTE_CONFIG_FILE()).parent_path());
    }
    ~WelcomeTest() override { std::filesystem::remove(PathHelper::CACHE_REMOTE_CONFIG_FILE()); }

    static void writeCache() { std::ofstream(PathHelper::CACHE_REMOTE_CONFIG_FILE()) << "{}"; }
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
        Preferences::current().deleteKey(std::string(Welcome::CLIENT_VERSION));
        if (c.stored) {
            Preferences::current().setString(std::string(Welcome::CLIENT_VERSION), *c.stored);
        }
        writeCache();
        open(Welcome::SCENE_NAME);
        EXPECT_EQ(storedVersion(), Application::version());
        EXPECT_EQ(cacheExists(), !c.cacheDeleted);
    }
}

TEST_F(WelcomeTest, FirstStartGoesIntoTheTutorialBattleAndLaterStartsToTheMenus)
{
    open(Welcome::SCENE_NAME);
    EXPECT_EQ(engine.scenes().activeSceneName(), OneLevelMode::getSceneName());
    EXPECT_TRUE(shown("userGuide")) << "the tutorial guide of the first battle";
    EXPECT_EQ(engine.targetFrameRate(), 60);

    Data::setUserGuideFinish();
    open(Welcome::SCENE_NAME);
    // Without a splash scene registered, the start goes straight to the home screen.
    EXPECT_EQ(engine.scenes().activeSceneName(), Constants::Scene::SCENE_HOME);

    engine.scenes().registerScene(std::string(Welcome::SCENE_SPLASH), [](Engine&) {});
    open(Welcome::SCENE_NAME);
    EXPECT_EQ(engine.scenes().activeSceneName(), Welcome::SCENE_SPLASH);
}

} // namespace
