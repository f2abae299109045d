/*
 * Keeps scene builders by name and switches scenes in two steps: loadScene only notes a known
 * name, and applyPendingLoad later empties the stage and builds. Of several requests before that,
 * the last wins.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

void SceneManager::registerScene(std::string name, Builder builder)
{
    scenes_[std::move(name)] = std::move(builder);
}

bool SceneManager::hasScene(std::string_view name) const
{
    return scenes_.contains(name);
}

void SceneManager::loadScene(std::string_view name)
{
    if (!hasScene(name)) {
        Log::error("there is no scene named \"" + std::string(name) + "\"; staying in \"" + active_ + "\"");
        return;
    }
    pending_ = name;
}

bool SceneManager::loadSceneNow(std::string_view name)
{
    loadScene(name);
    if (pending_.empty()) {
        return false;
    }
    applyPendingLoad();
    return true;
}

void SceneManager::applyPendingLoad()
{
    if (pending_.empty()) {
        return;
    }
    // Emptied before anything is destroyed or built, so a loadScene call made meanwhile stays
    // queued for the next application.
    const std::string name = std::exchange(pending_, {});
    engine_.destroyAllExceptKept();
    active_ = name;
    Log::info("scene \"" + name + "\"");
    scenes_.find(name)->second(engine_);
}
