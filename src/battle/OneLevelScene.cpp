#include "battle/OneLevelScene.h"

#include "battle/Autopilot.h"
#include "battle/CameraResize.h"
#include "battle/GaintGameManager.h"
#include "battle/GaintManGenManager.h"
#include "battle/OneLevelMode.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "widgets/BackKey.h"

#include <algorithm>
#include <functional>

namespace {
/// Calls `fn` on a tap of the button at `path` in `hud`; a missing button is logged.
void onTap(GameObject& hud, const char* path, std::function<void()> fn)
{
    GameObject* o = hud.find(path);
    Button* button = o ? o->getComponent<Button>() : nullptr;
    if (!button) {
        Log::error(std::string(OneLevelScene::HUD_TEMPLATE) + ": no button at \"" + path + "\"");
        return;
    }
    button->onClick = std::move(fn);
}
} // namespace

void OneLevelScene::build(Engine& engine)
{
    if (const auto arena = Resources::loadTemplate("Arena/arena")) {
        engine.instantiate(*arena);
    }
    GameObject* camera = engine.createObject("Main Camera");
    camera->setTag(Camera::MAIN_CAMERA_TAG);
    camera->setPosition({0, 0, -10});
    camera->addComponent<Camera>()->orthographicSize = START_CAMERA_SIZE;
    camera->addComponent<CameraResize>();
    engine.createObject("EventSystem")->addComponent<EventSystem>();
    auto* backKey = engine.createObject("BackKey")->addComponent<BackKey>();

    // The spawner in the HUD looks for the camera while it wakes, so the HUD comes after it.
    const auto hud = Resources::loadTemplate(HUD_TEMPLATE);
    if (!hud) {
        return;
    }
    GameObject* root = engine.instantiate(*hud);
    bind(*root);
    // The back key pauses a running battle and, on the pause screen, continues it.
    const Ref<GaintGameManager> flow(root->getComponentInChildren<GaintGameManager>());
    backKey->onBack = [flow] {
        GaintGameManager* m = flow.get();
        const GameObject* paused = m ? m->pausePanel.get() : nullptr;
        if (paused && paused->activeSelf()) {
            m->resume();
        } else if (m && m->result() == GaintGameManager::Result::None) {
            m->pause();
        }
    };
    // Levels are shown counted from 1; a stored level beyond the table plays (and shows) the last.
    if (GameObject* caption = root->find("clock/level")) {
        if (auto* text = caption->getComponent<Text>()) {
            const int shown = std::clamp(OneLevelMode::getLevelCurrent(), 0, levelCount() - 1) + 1;
            text->setText("LEVEL " + std::to_string(shown));
        }
    }
    if (Autopilot::requested) {
        engine.createObject("Autopilot")->addComponent<Autopilot>();
    }
}

void OneLevelScene::bind(GameObject& hud)
{
    GaintGameManager* flow = hud.getComponentInChildren<GaintGameManager>();
    GaintManGenManager* gen = hud.getComponentInChildren<GaintManGenManager>();
    if (!flow || !gen) {
        Log::error(std::string(HUD_TEMPLATE) + ": needs a GaintGameManager and a GaintManGenManager");
        return;
    }
    const Ref<GaintGameManager> f(flow);
    const auto call = [f](auto action) {
        return [f, action] {
            if (GaintGameManager* m = f.get()) {
                action(*m);
            }
        };
    };
    onTap(hud, "pauseButton", call([](GaintGameManager& m) { m.pause(); }));
    onTap(hud, "pausePanel/window/buttons/continue", call([](GaintGameManager& m) { m.resume(); }));
    onTap(hud, "pausePanel/window/buttons/retry", call([](GaintGameManager& m) { m.replay(true); }));
    onTap(hud, "pausePanel/window/buttons/levels", call([](GaintGameManager& m) { m.selectLevel(true); }));
    onTap(hud, "pausePanel/window/buttons/home", call([](GaintGameManager& m) { m.home(); }));
    onTap(hud, "resultPanel/window/successBtns/next", call([](GaintGameManager& m) { m.nextLevel(); }));
    onTap(hud, "resultPanel/window/successBtns/retry", call([](GaintGameManager& m) { m.replay(false); }));
    onTap(hud, "resultPanel/window/successBtns/home", call([](GaintGameManager& m) { m.home(); }));
    onTap(hud, "resultPanel/window/failBtns/retry", call([](GaintGameManager& m) { m.replay(false); }));
    onTap(hud, "resultPanel/window/failBtns/levels", call([](GaintGameManager& m) { m.selectLevel(false); }));
    onTap(hud, "resultPanel/window/failBtns/home", call([](GaintGameManager& m) { m.home(); }));

    if (GameObject* guide = flow->userGuide.get()) {
        if (auto* trigger = guide->getComponent<EventTrigger>()) {
            trigger->pointerClick = [f](PointerEventData&) {
                if (GaintGameManager* m = f.get()) {
                    m->onUserGuideFinish();
                }
            };
        } else {
            Log::error(std::string(HUD_TEMPLATE) + ": the guide overlay needs an EventTrigger");
        }
    }

    // The ring carries an EventTrigger before its ScrollCircle and one after: the pad must be
    // under the pointer before the scroll view notes where the drag began, and the knob must
    // have moved before its offset steers.
    Image* ring = gen->contoller.get();
    const std::vector<EventTrigger*> triggers =
        ring ? ring->gameObject().getComponents<EventTrigger>() : std::vector<EventTrigger*>{};
    if (triggers.size() != 2) {
        Log::error(std::string(HUD_TEMPLATE) +
                   ": the drag pad's ring needs two EventTriggers around its ScrollCircle");
        return;
    }
    const Ref<GaintManGenManager> g(gen);
    triggers[0]->beginDrag = [g](PointerEventData&) {
        if (GaintManGenManager* m = g.get()) {
            m->dragBegin();
        }
    };
    triggers[1]->drag = [g](PointerEventData&) {
        if (GaintManGenManager* m = g.get()) {
            Image* dot = m->contollerDot.get();
            m->drag(dot ? &dot->gameObject() : nullptr);
        }
    };
    triggers[1]->endDrag = [g](PointerEventData&) {
        if (GaintManGenManager* m = g.get()) {
            m->dragEnd();
        }
    };
}

const LevelConfig& OneLevelScene::levelConfig(int level)
{
    if (levels_.empty()) {
        return OneLevelMode::getConfig(level);
    }
    level = std::min(level, static_cast<int>(levels_.size()) - 1);
    return levels_[static_cast<std::size_t>(std::max(level, 0))];
}

int OneLevelScene::levelCount()
{
    return levels_.empty() ? OneLevelMode::getLevelCount() : static_cast<int>(levels_.size());
}

void OneLevelScene::useLevels(std::vector<LevelConfig> levels)
{
    levels_ = std::move(levels);
}
