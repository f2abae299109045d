/*
 * Waits in a routine begun at start, so frames keep running while the splash shows, then loads the
 * home scene.
 */
#include "monetization/SplQuillo.h"

#include "battle/ConstantsScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

void SplQuillo::start()
{
    startRoutine("Waiting", Waiting());
}

Routine SplQuillo::Waiting()
{
    co_await WaitForSeconds{WAIT_SECONDS};
    engine().scenes().loadScene(Constants::Scene::SCENE_HOME);
    Log::info("SplQuillo: splash over, on to the home screen");
}
