/*
 * Assembles the endless battle and wires its HUD. build() lays out the shared stage, then
 * instantiates the HUD and hands it to bind(), which finds the battle flow, the spawner and the
 * relive offer and hooks the button taps to them. The button actions look their component up at
 * the moment of the tap, so a tap that comes after the component is gone does nothing.
 */
#include "battle/OneEndlessScene.h"

#include "battle/Autopilot.h"
#include "battle/BattleStage.h"
#include "battle/BlowFeedback.h"
#include "battle/DragPad.h"
#include "battle/OneEndlessGameManager.h"
#include "battle/OneEndlessManGenManager.h"
#include "battle/VideoTimeLimit.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "monetization/AdsQuilloBest.h"
#include "widgets/BackKey.h"

#include <functional>
#include <vector>

namespace {
/// Calls `fn` on a tap of the button at `path` in `hud`; a missing button is logged.
void onTap(GameObject& hud, const char* path, std::function<void()> fn)
{
    BattleStage::onTap(hud, OneEndlessScene::HUD_TEMPLATE, path, std::move(fn));
}

/// A button action on the component `c` of the HUD, held weakly.
template <class C> std::function<void()> on(C* c, void (*action)(C&))
{
    // `action` is a plain function pointer, so the lambdas given to on() cannot capture anything;
    // the component reaches them as their argument.
    return [ref = Ref<C>(c), action] {
        if (C* target = ref.get()) {
            action(*target);
        }
    };
}
} // namespace

void OneEndlessScene::build(Engine& engine)
{
    BattleStage::build(engine, START_CAMERA_SIZE);
    // Set before the HUD is instantiated, because the spawner in it makes the first fighters as it
    // wakes.
    if (auto* feedback = engine.findObjectOfType<BlowFeedback>()) {
        feedback->enemiesReturn = true;
    }

    // The spawner in the HUD registers its fighters with the camera while it wakes.
    const auto hud = Resources::loadTemplate(HUD_TEMPLATE);
    // Without the template the stage stays without fighters, and no autopilot is added either.
    if (!hud) {
        return;
    }
    bind(*engine.instantiate(*hud));
    if (Autopilot::requests().player1) {
        engine.createObject("Autopilot")->addComponent<Autopilot>();
    }
}

void OneEndlessScene::bind(GameObject& hud)
{
    auto* flow = hud.getComponentInChildren<OneEndlessGameManager>();
    auto* gen = hud.getComponentInChildren<OneEndlessManGenManager>();
    // The offer is reached through the flow's own field, so a HUD with `relive` unset fails the
    // check below just like one that lacks the component.
    GameObject* offerObject = flow ? flow->relive.get() : nullptr;
    auto* offer = offerObject ? offerObject->getComponent<VideoTimeLimit>() : nullptr;
    // All three or nothing: if one is missing, no button and no drag pad is bound here.
    if (!flow || !gen || !offer) {
        Log::error(std::string(HUD_TEMPLATE) + ": needs a OneEndlessGameManager, a OneEndlessManGenManager "
                                               "and a VideoTimeLimit on its relive offer");
        return;
    }
    using Flow = OneEndlessGameManager;
    BattleStage::bindSession(hud, HUD_TEMPLATE, *flow);
    onTap(hud, "pausePanel/window/buttons/retry", on<Flow>(flow, [](Flow& m) { m.replay(true); }));
    onTap(hud, "pausePanel/window/buttons/character", on<Flow>(flow, [](Flow& m) { m.onSelectCharacter(); }));
    BattleStage::bindBackKey(*hud.addComponent<BackKey>(), *flow);
    // Differs from the pause panel's retry in the flag alone, which
    // OneEndlessGameManager::replay() ignores.
    onTap(hud, "resultPanel/window/btns/retry", on<Flow>(flow, [](Flow& m) { m.replay(false); }));
    onTap(hud, "resultPanel/window/btns/character", on<Flow>(flow, [](Flow& m) { m.onSelectCharacter(); }));
    onTap(hud, "resultPanel/window/btns/home", on<Flow>(flow, [](Flow& m) { m.home(); }));
    onTap(hud, "resultPanel/window/relive/watch",
          on<VideoTimeLimit>(offer, [](VideoTimeLimit& o) { watchReliveVideo(o); }));
    onTap(hud, "resultPanel/window/relive/decline",
          on<VideoTimeLimit>(offer, [](VideoTimeLimit& o) { o.onDismiss(); }));

    DragPad::bind(*gen, HUD_TEMPLATE);
}

void OneEndlessScene::watchReliveVideo(VideoTimeLimit& offer)
{
    offer.onVideo();
    AdsQuilloBest* ads = AdsQuilloBest::Instence();
    if (!ads) {
        Log::info("relive offer: no ad manager to show a video; the offer closes");
        // No video was started that could report its end, so the close is reported here, with the
        // same RELIVE_FROM that Showrewarded() gets otherwise.
        offer.onVideoClosed(VideoTimeLimit::RELIVE_FROM);
        return;
    }
    ads->Showrewarded(VideoTimeLimit::RELIVE_FROM);
}
