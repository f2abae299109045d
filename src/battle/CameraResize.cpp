/*
 * Drifts the camera around the origin until the countdown ends, then eases its size and position
 * to keep the fighters in manEntity in view. Each framing step calls targetSize first, because it
 * also refills players, from which resizeAndLocation takes the point to centre on. Once gameFinish
 * is set, update leaves the camera where it is.
 */
#include "battle/CameraResize.h"

#include "battle/FightView.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "fight/Constants.h"
#include "fight/Man.h"
#include "services/EventService.h"
#include "services/MessageImp.h"

#include <algorithm>

namespace {
float clamp01(float t)
{
    return std::clamp(t, 0.0f, 1.0f);
}

Vec3 toward(Vec3 from, Vec3 to, float t)
{
    return from + (to - from) * t;
}
} // namespace

void CameraResize::awake()
{
    EventService& bus = EventService::Instance();
    dieSubscription = bus.GetEvent<MessageImp::DIE_MAN>().Subscribe(this, &CameraResize::onManEntityDie);
    finishSubscription = bus.GetEvent<MessageImp::GAME_FINISH>().Subscribe(this, &CameraResize::onGameFinish);
    reliveSubscription = bus.GetEvent<MessageImp::GAME_RELIVE>().Subscribe(this, &CameraResize::onGameRelive);
    countdownSubscription =
        bus.GetEvent<MessageImp::COUNT_DOWN_FINISH>().Subscribe(this, &CameraResize::onCountdownFinish);
    // How the framed fight is shown (clear of the HUD) sits on top of these rules.
    if (!gameObject().getComponent<FightView>()) {
        gameObject().addComponent<FightView>();
    }
}

void CameraResize::start()
{
    startRoutine("move", move());
    resizeAndLocation();
}

void CameraResize::update()
{
    if (!gameFinish) {
        resizeAndLocation();
    }
}

Camera* CameraResize::camera() const
{
    return gameObject().getComponent<Camera>();
}

void CameraResize::onManEntityDie(Man& man)
{
    // Erases each entry of the fallen fighter, so the next framing step fits only those still
    // listed.
    std::erase_if(manEntity, [&](const Ref<GameObject>& o) { return o.get() == &man.gameObject(); });
}

Routine CameraResize::move()
{
    // Real time: the countdown holds the time scale at 0 while this drifts.
    while (!countDownFinish) {
        movePos = Random::insideUnitSphere() * 3;
        // Replaces the random depth with the camera's own, so the drift stays in its plane.
        movePos.z = gameObject().position().z;
        co_await WaitForSecondsRealtime{1.5f};
    }
}

float CameraResize::targetSize()
{
    players.clear();
    // Dead references go first: the size check below counts entries, and the loop uses each object
    // without a null test.
    std::erase_if(manEntity, [](const Ref<GameObject>& o) { return !o; });
    Camera* cam = camera();
    const float current = cam ? cam->orthographicSize : minSize;
    // A lone fighter is centred on whatever its tag, and the size stays as it is, since a single
    // point has no extent to fit.
    if (manEntity.size() == 1) {
        players.push_back(manEntity.front().get());
        return current;
    }
    // With no fighters these seeds make both halves -100, so h is negative and the lower bound
    // lifts the result to minSize.
    float maxX = -100, minX = 100, maxY = -100, minY = 100;
    for (const Ref<GameObject>& entry : manEntity) {
        GameObject* o = entry.get();
        // Only player-tagged fighters steer the centre, while each listed fighter widens the
        // extent.
        if (o->compareTag(Constants::Tag::TAG_PLAYER_1) || o->compareTag(Constants::Tag::TAG_PLAYER_2)) {
            players.push_back(o);
        }
        const Vec3 p = o->position();
        maxX = std::max(maxX, p.x);
        minX = std::min(minX, p.x);
        maxY = std::max(maxY, p.y);
        minY = std::min(minY, p.y);
    }
    const float halfW = maxX - (minX + maxX) / 2;
    const float halfH = maxY - (minY + maxY) / 2;
    // A width is turned into a height at 9.6 to 5.4. Fighters 16 apart in x and 4 in y give halves
    // of 8 and 2, so h is 4.5 and the size 11.25 before the limits.
    const float h = halfH > halfW ? halfH : halfW * 5.4f / 9.6f;
    return std::min(std::max(h * 2.5f, minSize), maxFrameSize);
}

void CameraResize::resizeAndLocation()
{
    Camera* cam = camera();
    GameObject& self = gameObject();
    const Vec3 p = self.position();
    if (!countDownFinish) {
        self.setPosition(toward(p, movePos, clamp01(Time::unscaledDeltaTime())));
        return;
    }
    const float target = targetSize();
    // Capped at 1 so a long frame reaches the target without overshooting. At time scale 0 it is 0
    // and the camera holds still.
    const float t = clamp01(Time::deltaTime() * resizeSpeed);
    if (cam) {
        cam->orthographicSize += (target - cam->orthographicSize) * t;
    }
    Vec3 aim = p;
    // With any other number of players the camera aims at its current position, subject to the
    // limits below.
    if (players.size() == 2) {
        aim = (players[0]->position() + players[1]->position()) * 0.5f;
    } else if (players.size() == 1) {
        aim = players[0]->position();
    }
    // Limits the aim, not the camera itself: a midpoint at x 15 is followed only to 12, and a
    // camera outside the range eases back in.
    aim.x = std::clamp(aim.x, -12.0f, 12.0f);
    aim.y = std::clamp(aim.y, -7.0f, 7.0f);
    aim.z = p.z;
    self.setPosition(toward(p, aim, t));
}
