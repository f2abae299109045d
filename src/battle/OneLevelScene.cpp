#include "battle/OneLevelScene.h"

#include "battle/Autopilot.h"
#include "battle/BattleStage.h"
#include "battle/DragPad.h"
#include "battle/GaintGameManager.h"
#include "battle/GaintManGenManager.h"
#include "battle/OneLevelMode.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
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
    BattleStage::onTap(hud, OneLevelScene::HUD_TEMPLATE, path, std::move(fn));
}
} // namespace

void OneLevelScene::build(Engine& engine)
{
    BattleStage::build(engine, START_CAMERA_SIZE);
    auto* backKey = engine.createObject("BackKey")->addComponent<BackKey>();

    // The spawner registers the fighters with the camera, so the HUD comes after it.
    const auto hud = Resources::loadTemplate(HUD_TEMPLATE);
    if (!hud) {
        return;
    }
    GameObject* root = engine.instantiate(*hud);
    GaintGameManager* flow = root->getComponentInChildren<GaintGameManager>();
    GaintManGenManager* gen = root->getComponentInChildren<GaintManGenManager>();
    if (!flow || !gen) {
        Log::error(std::string(HUD_TEMPLATE) + ": needs a GaintGameManager and a GaintManGenManager");
        return;
    }
    // Clamped to the table, so a stored level past it (up to INT_MAX) plays and keeps its results as
    // the last level, and level + 1 cannot overflow.
    const int level = std::clamp(OneLevelMode::getLevelCurrent(), 0, OneLevelMode::getLevelCount() - 1);
    const LevelConfig& config = OneLevelMode::getConfig(level);
    flow->begin(level, config, gen->spawn(config));
    bind(*root, *flow, *gen);
    BattleStage::bindBackKey(*backKey, *flow);
    // Levels are shown counted from 1; a stored level beyond the table plays (and shows) the last.
    if (GameObject* caption = root->find("clock/level")) {
        if (auto* text = caption->getComponent<Text>()) {
            const int shown = std::clamp(level, 0, OneLevelMode::getLevelCount() - 1) + 1;
            text->setText("LEVEL " + std::to_string(shown));
        }
    }
    if (Autopilot::requests().player1) {
        engine.createObject("Autopilot")->addComponent<Autopilot>();
    }
}

void OneLevelScene::bind(GameObject& hud, GaintGameManager& flow, GaintManGenManager& gen)
{
    const Ref<GaintGameManager> f(&flow);
    const auto call = [f](auto action) {
        return [f, action] {
            if (GaintGameManager* m = f.get()) {
                action(*m);
            }
        };
    };
    BattleStage::bindSession(hud, HUD_TEMPLATE, flow);
    onTap(hud, "pausePanel/window/buttons/retry", call([](GaintGameManager& m) { m.replay(true); }));
    onTap(hud, "pausePanel/window/buttons/levels", call([](GaintGameManager& m) { m.selectLevel(true); }));
    onTap(hud, "resultPanel/window/successBtns/next", call([](GaintGameManager& m) { m.nextLevel(); }));
    onTap(hud, "resultPanel/window/successBtns/retry", call([](GaintGameManager& m) { m.replay(false); }));
    onTap(hud, "resultPanel/window/successBtns/home", call([](GaintGameManager& m) { m.home(); }));
    onTap(hud, "resultPanel/window/failBtns/retry", call([](GaintGameManager& m) { m.replay(false); }));
    onTap(hud, "resultPanel/window/failBtns/levels", call([](GaintGameManager& m) { m.selectLevel(false); }));
    onTap(hud, "resultPanel/window/failBtns/home", call([](GaintGameManager& m) { m.home(); }));

    if (GameObject* guide = flow.userGuide.get()) {
        if (auto* trigger = guide->getComponent<EventTrigger>()) {
            trigger->pointerClick.attach([f](PointerEventData&) {
                if (GaintGameManager* m = f.get()) {
                    m->onUserGuideFinish();
                }
            });
        } else {
            Log::error(std::string(HUD_TEMPLATE) + ": the guide overlay needs an EventTrigger");
        }
    }

    DragPad::bind(gen, HUD_TEMPLATE);
}
