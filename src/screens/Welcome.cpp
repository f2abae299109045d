#include "screens/Welcome.h"

#include "battle/ConstantsScene.h"
#include "battle/OneLevelMode.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "monetization/RemoteConfig.h"
#include "services/Data.h"
#include "services/FileHelper.h"

#include <string>

void Welcome::awake()
{
    engine().setTargetFrameRate(60);
    // Read before the version check below, so an update's deletion takes effect at the next start.
    RemoteConfig::init();
}

void Welcome::start()
{
    startRoutine("waitForProgress", waitForProgress());
}

Routine Welcome::waitForProgress()
{
    // The frame loop tries the file again after every frame.
    const double until = Time::realtimeSinceStartup() + PROGRESS_WAIT;
    if (GameObject* shown = loading.get(); shown && Data::isProfileTemporary()) {
        shown->setActive(true);
    }
    while (Data::isProfileTemporary() && Time::realtimeSinceStartup() < until) {
        co_await WaitForNextFrame{};
    }
    checkClientUpdate();
    complete();
}

void Welcome::checkClientUpdate()
{
    const std::string stored = Data::getClientVersion();
    if (stored.empty()) {
        saveClientVersion();
    } else if (stored != Application::version()) {
        Log::info("app updated from " + stored + " to " + Application::version() +
                  ": the remote configuration cache goes");
        FileHelper::DeleteRemoteConfigCacheFile();
        saveClientVersion();
    }
}

void Welcome::saveClientVersion()
{
    Data::saveClientVersion(Application::version());
}

void Welcome::complete()
{
    if (!Data::isUserGuideFinish()) {
        engine().scenes().loadScene(OneLevelMode::getSceneName());
    } else if (engine().scenes().hasScene(SCENE_SPLASH)) {
        engine().scenes().loadScene(SCENE_SPLASH);
    } else {
        // A build without the splash screen goes straight to the menus.
        engine().scenes().loadScene(Constants::Scene::SCENE_HOME);
    }
}
