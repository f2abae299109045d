/*
 * Creates the scene objects a battle stands on and connects HUD buttons and the back key to a
 * BattleSession. The binders find buttons by path and log a missing one instead of stopping, so
 * the remaining controls still work.
 */
#include "battle/BattleStage.h"

#include "battle/BattleSession.h"
#include "battle/BlowFeedback.h"
#include "battle/CameraResize.h"
#include "battle/PauseKey.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "widgets/BackKey.h"

namespace {
/// `op` on `session`, held weakly.
std::function<void()> on(BattleSession& session, void (BattleSession::*op)())
{
    // The session is looked up at each call, so a tap that comes after it is gone does nothing.
    return [ref = Ref<BattleSession>(&session), op] {
        if (BattleSession* s = ref.get()) {
            (s->*op)();
        }
    };
}
} // namespace

void BattleStage::build(Engine& engine, float cameraSize)
{
    // Without the arena template the rest of the stage is still built.
    if (const auto arena = Resources::loadTemplate("Arena/arena")) {
        engine.instantiate(*arena);
    }
    GameObject* camera = engine.createObject("Main Camera");
    camera->setTag(Camera::MAIN_CAMERA_TAG);
    // CameraResize moves the camera in x and y and keeps this z.
    camera->setPosition({0, 0, -10});
    auto* view = camera->addComponent<Camera>();
    view->orthographicSize = cameraSize;
    view->backgroundColor = ARENA_OUTSIDE;
    // CameraResize works on the Camera of its own object, so both go on this one. BattleSpawner
    // searches for it in awake, so the stage has to be built before a spawner awakes.
    camera->addComponent<CameraResize>();
    engine.createObject("BlowFeedback")->addComponent<BlowFeedback>();
    engine.createObject("EventSystem")->addComponent<EventSystem>();
}

void BattleStage::onTap(GameObject& hud, const std::string& hudTemplate, const char* path,
                        std::function<void()> fn)
{
    GameObject* o = hud.find(path);
    // A missing object and an object without a Button end in the same log line.
    Button* button = o ? o->getComponent<Button>() : nullptr;
    if (!button) {
        Log::error(hudTemplate + ": no button at \"" + path + "\"");
        return;
    }
    button->onClick.attach(std::move(fn)); // ends with the button
}

void BattleStage::pauseOnStart(GameObject& hud, const std::string& hudTemplate, const char* path)
{
    GameObject* o = hud.find(path);
    Button* button = o ? o->getComponent<Button>() : nullptr;
    if (!button) {
        Log::error(hudTemplate + ": no button at \"" + path + "\"");
        return;
    }
    hud.addComponent<PauseKey>()->pauseButton = button;
}

void BattleStage::bindSession(GameObject& hud, const std::string& hudTemplate, BattleSession& session)
{
    // A missing pause button is logged twice, once by each call, and the two pause panel buttons
    // are still bound.
    onTap(hud, hudTemplate, "pauseButton", on(session, &BattleSession::pause));
    pauseOnStart(hud, hudTemplate, "pauseButton");
    onTap(hud, hudTemplate, "pausePanel/window/buttons/continue", on(session, &BattleSession::resume));
    onTap(hud, hudTemplate, "pausePanel/window/buttons/home", on(session, &BattleSession::home));
}

void BattleStage::bindBackKey(BackKey& key, BattleSession& session)
{
    key.onBack.attach(on(session, &BattleSession::back)); // ends with the key
}
