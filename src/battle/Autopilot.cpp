#include "battle/Autopilot.h"

#include "battle/GaintGameManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "fight/ManAI.h"
#include "fight/ManPlayer.h"
#include "services/EventService.h"
#include "services/MessageImp.h"

#include <cmath>

ManAI* Autopilot::nearestEnemy(const ManPlayer& player)
{
    ManAI* nearest = nullptr;
    float best = 0;
    const Vec2 here = player.gameObject().position().xy();
    for (GameObject* o : player.engine().objects()) {
        auto* ai = o->getComponent<ManAI>();
        if (!ai || !ai->enabled() || !ai->isAlive()) {
            continue;
        }
        const float d = (o->position().xy() - here).lengthSquared();
        if (!nearest || d < best) {
            nearest = ai;
            best = d;
        }
    }
    return nearest;
}

void Autopilot::awake()
{
    finishSubscription_ = EventService::Instance().GetEvent<MessageImp::GAME_FINISH>().Subscribe(
        this, &Autopilot::onGameFinish);
}

void Autopilot::onGameFinish()
{
    if (Application::isHeadless()) {
        invoke(
            "quit", quitDelay, [] { Application::quit(); }, TimeBase::Real);
    }
}

void Autopilot::tapGuide()
{
    const GaintGameManager* flow = engine().findObjectOfType<GaintGameManager>();
    GameObject* guide = flow ? flow->userGuide.get() : nullptr;
    if (!guide || !guide->activeInHierarchy()) {
        guideSeen_.reset();
        return;
    }
    const double now = Time::realtimeSinceStartup();
    if (!guideSeen_) {
        guideSeen_ = now;
    }
    EventSystem* events = EventSystem::current();
    const auto* rect = guide->getComponent<RectTransform>();
    if (now - *guideSeen_ < guideTapDelay || !events || !rect) {
        return;
    }
    // Through the event system, as a finger would: down and up in the middle of the overlay.
    const Vec2 at = rect->localPointToScreenPoint(rect->rect().center());
    events->process({{PointerEvent::Kind::Down, at, 0}, {PointerEvent::Kind::Up, at, 0}});
    guideSeen_.reset();
}

void Autopilot::update()
{
    tapGuide();
    ManPlayer* player = engine().findObjectOfType<ManPlayer>();
    if (!player || player->isDie) {
        return;
    }
    const ManAI* enemy = nearestEnemy(*player);
    if (!enemy) {
        player->dragEnd();
        return;
    }
    const Vec2 toEnemy = enemy->gameObject().position().xy() - player->gameObject().position().xy();
    const float phase = std::sin(static_cast<float>(Time::time()) * sweepRate * 2 * math::PI);
    player->drag(Vec3(math::rotate(toEnemy.normalized(), sweep * phase)));
}
