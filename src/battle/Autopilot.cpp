/*
 * Plays a battle in place of a person, by dragging the fighter and tapping the interface. Each
 * update first deals with the guide, the offer and the interstitial, then finds the fighter to
 * steer and moves it according to the kind of pilot. The session found in awake supplies the
 * guide, the offer, the fighter and whether the battle is over, and awake must run before the
 * others for that handle to be set. Waits for the interface are measured in real time, so they run
 * on while the fight stands still.
 */
#include "battle/Autopilot.h"

#include "battle/BattleSession.h"
#include "engine/core/Context.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/DesktopAdService.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "fight/ManAI.h"
#include "fight/ManPlayer.h"
#include "services/EventService.h"
#include "services/MessageImp.h"

#include <cmath>

// Compares squared distances, which order the same as true ones and need no square root. On a tie
// the first one found stays, and the result is null when no enabled, living enemy is left.
ManAI* Autopilot::nearestEnemy(const ManPlayer& player)
{
    ManAI* nearest = nullptr;
    float best = 0;
    const Vec2 here = player.gameObject().planePosition();
    for (ManAI* ai : player.engine().componentsOfType<ManAI>()) {
        if (!ai->enabled() || !ai->isAlive()) {
            continue;
        }
        const float d = (ai->gameObject().planePosition() - here).lengthSquared();
        if (!nearest || d < best) {
            nearest = ai;
            best = d;
        }
    }
    return nearest;
}

Autopilot::Requests& Autopilot::requests()
{
    return Context::current().get<Requests>();
}

void Autopilot::awake()
{
    session_ = engine().findObjectOfType<BattleSession>();
    adService_ = engine().findObjectOfType<DesktopAdService>();
    if (kind_ == Pilot::Novice) {
        // The novice takes one number from Random as its seed and then draws from its own
        // generator, so its flailing uses up no more of Random's sequence.
        noviceRandom_.seed(static_cast<std::mt19937::result_type>(Random::range(0, 1 << 30)));
    }
    finishSubscription_ = EventService::Instance().GetEvent<MessageImp::GAME_FINISH>().Subscribe(
        this, &Autopilot::onGameFinish);
}

// With no session there is nothing left to wait for, so that case quits too.
void Autopilot::onGameFinish()
{
    // A battle may go on behind its result (an endless run behind its relive offer): it is over
    // when the session says so.
    if (const BattleSession* session = session_.get(); !session || session->endsAtResult()) {
        quitSoon();
    }
}

void Autopilot::quitSoon()
{
    // A tape chains battles and menus, and ends when it says.
    if (Application::isHeadless() && !Application::isReplayed() && !isInvoking("quit")) {
        // answerOffer calls this on each update once the session is over; the isInvoking check
        // keeps the first timer running instead of stacking more.
        invoke(
            "quit", quitDelay, [] { Application::quit(); }, TimeBase::Real);
    }
}

// Presses and releases at the centre of the target's rectangle in one batch. Does nothing without
// an event system or a RectTransform.
void Autopilot::tap(const GameObject& target)
{
    EventSystem* events = EventSystem::current();
    const auto* rect = target.getComponent<RectTransform>();
    if (!events || !rect) {
        return;
    }
    const Vec2 at = rect->localPointToScreenPoint(rect->rect().center());
    events->process({{PointerEvent::Kind::Down, at, 0}, {PointerEvent::Kind::Up, at, 0}});
}

void Autopilot::answerOffer()
{
    const BattleSession* session = session_.get();
    if (!session || session->endsAtResult()) {
        return;
    }
    if (session->over()) {
        quitSoon();
        return;
    }
    // A player who never steers never taps the offer either: its circle runs out.
    if (kind_ == Pilot::Idle) {
        return;
    }
    GameObject* offer = session->offer();
    if (!offer) {
        // Forgetting the time here makes the next offer count as a new showing, with its own delay
        // and its own answer.
        offerSeen_.reset();
        return;
    }
    const double now = Time::realtimeSinceStartup();
    if (!offerSeen_) {
        offerSeen_ = now;
        answered_ = false;
    }
    // A video holds the offer until it is closed; the pilot closes it once it has run to its end.
    if (DesktopAdService* service = adService_.get();
        service && service->rewardedVideoVisible() &&
        service->videoProgress() >= DesktopAdService::VIDEO_SECONDS) {
        service->closeAd();
    }
    // Once per showing.
    if (answered_ || now - *offerSeen_ < offerTapDelay) {
        return;
    }
    // The first offer answered gets "watch" and later ones "decline", because watched_ is not
    // cleared between showings.
    if (GameObject* button = offer->find(watched_ ? "decline" : "watch")) {
        tap(*button);
    }
    watched_ = true;
    answered_ = true;
}

// True once `shown` has held for `seconds` without a break. With 2 seconds and a first sighting at
// 10.0, it turns true at 12.0; one call with `shown` false starts the count over.
bool Autopilot::shownFor(std::optional<double>& since, bool shown, float seconds)
{
    if (!shown) {
        since.reset();
        return false;
    }
    const double now = Time::realtimeSinceStartup();
    if (!since) {
        since = now;
    }
    return now - *since >= seconds;
}

void Autopilot::closeInterstitial()
{
    DesktopAdService* service = adService_.get();
    if (shownFor(adSeen_, service && service->interstitialVisible(), adCloseDelay)) {
        service->closeAd();
        // Restarts the wait, so an ad still visible on the next update gets the full delay before
        // another close.
        adSeen_.reset();
    }
}

void Autopilot::tapGuide()
{
    const BattleSession* session = session_.get();
    GameObject* guide = session ? session->guide() : nullptr;
    if (shownFor(guideSeen_, guide != nullptr, guideTapDelay)) {
        tap(*guide);
        guideSeen_.reset();
    }
}

// From here on the assignment replaces the search for both fighter and target, even when either is
// null.
void Autopilot::steer(ManPlayer* fighter, Man* target)
{
    assigned_ = true;
    pilot_ = fighter;
    target_ = target;
}

ManPlayer* Autopilot::steered()
{
    if (assigned_) {
        return pilot_.get();
    }
    if (const BattleSession* session = session_.get()) {
        if (ManPlayer* player = session->playerFighter()) {
            return player;
        }
    }
    ManPlayer* player = player_.get();
    // The search runs again only when the remembered fighter is gone or inactive.
    if (!player || !player->isActiveAndEnabled()) {
        player = engine().findObjectOfType<ManPlayer>();
        player_ = player;
    }
    return player;
}

void Autopilot::update()
{
    // These three come before the early return, so the guide and ads are handled even for an idle
    // pilot or a dead fighter.
    tapGuide();
    answerOffer();
    closeInterstitial();
    ManPlayer* player = steered();
    if (!player || player->isDie || kind_ == Pilot::Idle) {
        return;
    }
    if (kind_ == Pilot::Novice) {
        flail(*player);
    } else {
        sweepAt(*player);
    }
}

void Autopilot::sweepAt(ManPlayer& player)
{
    const Man* enemy = assigned_ ? target_.get() : nearestEnemy(player);
    if (!enemy || !enemy->isAlive()) {
        // Lets go of the drag, so the fighter does not keep following the last direction.
        player.dragEnd();
        return;
    }
    const Vec2 toEnemy = enemy->gameObject().planePosition() - player.gameObject().planePosition();
    // Swings between -1 and 1, sweepRate times per second. At a rate of 1, a quarter second gives
    // 1, the full `sweep` angle to one side of the enemy.
    const float phase = std::sin(static_cast<float>(Time::time()) * sweepRate * 2 * math::PI);
    player.drag(Vec3(math::rotate(toEnemy.normalized(), sweep * phase)));
}

// Alternates drags and pauses of random length, paying no heed to where enemies are.
void Autopilot::flail(ManPlayer& player)
{
    // Nothing to flail at during the countdown or the guide, when the fight stands still.
    if (Time::timeScale() == 0) {
        return;
    }
    const double now = Time::realtimeSinceStartup();
    const auto between = [this](float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(noviceRandom_);
    };
    if (now >= noviceNext_) {
        noviceDragging_ = !noviceDragging_;
        if (noviceDragging_) {
            noviceDirection_ = math::rotate(Vec2{1, 0}, between(0, 360));
            noviceNext_ = now + between(noviceDragMin, noviceDragMax);
        } else {
            player.dragEnd();
            noviceNext_ = now + between(novicePauseMin, novicePauseMax);
        }
    }
    if (noviceDragging_) {
        // The finger wanders as it drags.
        const float wander = noviceWander * static_cast<float>(Time::unscaledDeltaTime());
        noviceDirection_ = math::rotate(noviceDirection_, between(-wander, wander));
        player.drag(Vec3(noviceDirection_));
    }
}
