/*
 * Keeps one loader object per run and fetches texts in a routine that checks the request once a
 * frame, so the game keeps running meanwhile.
 */
#include "monetization/NetManager.h"

#include "engine/core/Context.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/WebRequest.h"

namespace {
constexpr const char* ERROR_PREFIX = "NetManager: could not load ";
constexpr const char* ERROR_INFIX = ": ";

/// The run's loader.
struct Loader {
    Ref<NetManager> instance;
};
} // namespace

NetManager* NetManager::Instance()
{
    // Held by reference, so the assignment below updates the run's own record; a loader that has
    // been destroyed is replaced on the next call.
    Ref<NetManager>& instance = Context::current().get<Loader>().instance;
    if (!instance) {
        Engine& engine = Engine::current();
        GameObject* object = engine.createObject(OBJECT_NAME);
        engine.keepAcrossScenes(object);
        instance = object->addComponent<NetManager>();
    }
    return instance.get();
}

// `url` is taken by value because the routine outlives the call that made it.
Routine NetManager::loadUrl(std::string url, Finish finish)
{
    const WebRequest request(url);
    while (!request.isDone()) {
        co_await WaitForNextFrame{};
    }
    if (request.failed()) {
        Log::error(ERROR_PREFIX + url + ERROR_INFIX + request.error());
        finish(std::nullopt);
    } else {
        finish(request.text());
    }
}
