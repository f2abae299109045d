#include "battle/Autopilot.h"

#include "engine/Engine.h"
#include "engine/Time.h"
#include "fight/ManAI.h"
#include "fight/ManPlayer.h"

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

void Autopilot::update()
{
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
