/*
 * Carries a battle's pausing, deciding and leaving, whatever its mode. The pause panel's own
 * active flag is the paused state, and `lastScaleTime` holds the time scale to restore while it is
 * open. `decide` latches the first decision and schedules its result, and every way out of the
 * scene ends in `enter`.
 */
#include "battle/BattleSession.h"

#include "battle/OneLevelMode.h"
#include "battle/TimeCount.h"

#include "battle/ConstantsScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/platform/AdService.h"
#include "engine/ui/Text.h"
#include "fight/SoundManager.h"
#include "monetization/AdsQuilloBest.h"
#include "services/Data.h"
#include "services/EventService.h"
#include "services/MessageImp.h"

#include <algorithm>
#include <string>

void BattleSession::readFields(const Fields& fields)
{
    fields.read("resultPanel", resultPanel);
    fields.read("pausePanel", pausePanel);
    fields.read("coins", coins);
    fields.read("timeCount", timeCount);
}

void BattleSession::show(const Ref<GameObject>& object, bool shown)
{
    if (GameObject* o = object.get()) {
        o->setActive(shown);
    }
}

bool BattleSession::isShown(const Ref<GameObject>& object)
{
    const GameObject* o = object.get();
    return o && o->activeInHierarchy();
}

// `start` does not call this; until it has run, no fall or coin change on the bus reaches the
// session.
void BattleSession::listen()
{
    EventService& bus = EventService::Instance();
    dieSubscription_ = bus.GetEvent<MessageImp::DIE_MAN>().Subscribe(this, &BattleSession::onManEntityDie);
    coinSubscription_ =
        bus.GetEvent<MessageImp::COIN_UPDATED>().Subscribe(this, &BattleSession::onCoinUpdate);
}

void BattleSession::start()
{
    onCoinUpdate();
    if (AdsQuilloBest* ads = AdsQuilloBest::Instence()) {
        ads->hideBanner();
    }
}

void BattleSession::onDestroy()
{
    // Drops a result that `decide` scheduled but that has not run yet.
    cancelInvoke();
}

void BattleSession::onCoinUpdate()
{
    if (Text* text = coins.get()) {
        text->setText(std::to_string(Data::getCoins()));
    }
}

void BattleSession::onApplicationPause(bool paused)
{
    // Coming back changes nothing: the pause screen waits for the player's continue.
    if (!paused || decided_) {
        return;
    }
    // A full-screen ad brings back the scale it found when it closes.
    if (const AdService* ads = engine().findObjectOfType<AdService>(); ads && ads->holdsTime()) {
        return;
    }
    // Skips `pause` on purpose of effect: no click sound, no interstitial and no question to
    // `pausable`.
    openPausePanel();
}

// The delay counts game seconds, so the result waits while the pause screen holds the scale at 0.
// A second fall within it gets false and its `result` is dropped.
bool BattleSession::decide(std::string_view purpose, std::function<void()> result)
{
    if (decided_) {
        return false;
    }
    decided_ = true;
    invoke(purpose, RESULT_DELAY, std::move(result));
    return true;
}

bool BattleSession::paused() const
{
    const GameObject* panel = pausePanel.get();
    return panel && panel->activeSelf();
}

void BattleSession::pause()
{
    if (!pausable() || !openPausePanel()) {
        return;
    }
    SoundManager::instance().playClick();
    if (interstitials_.onPause) {
        showInterstitial();
    }
}

bool BattleSession::openPausePanel()
{
    // The pause screen covers its own button; a second press would save the frozen scale.
    if (paused()) {
        return false;
    }
    EventService::Instance().GetEvent<MessageImp::PAUSE>().Publish();
    show(pausePanel, true);
    // Must be read before the scale drops to 0: a battle slowed to 0.5 then continues at 0.5.
    lastScaleTime = Time::timeScale();
    Time::setTimeScale(0);
    return true;
}

void BattleSession::resume()
{
    if (!paused()) {
        return;
    }
    EventService::Instance().GetEvent<MessageImp::UNPAUSE>().Publish();
    SoundManager::instance().playClick();
    show(pausePanel, false);
    Time::setTimeScale(lastScaleTime);
    if (interstitials_.onPause) {
        showInterstitial();
    }
}

void BattleSession::back()
{
    if (paused()) {
        resume();
    } else if (backPauses()) {
        pause();
    }
}

void BattleSession::setTimeScale(float scale)
{
    // Under the pause screen a direct change would set the frozen battle moving, so the value is
    // kept for `resume`.
    if (paused()) {
        lastScaleTime = scale;
    } else {
        Time::setTimeScale(scale);
    }
}

void BattleSession::home()
{
    leaveTo(Constants::Scene::SCENE_HOME);
}

void BattleSession::replay()
{
    enter(sceneName());
}

void BattleSession::leaveTo(std::string_view scene)
{
    onLeave();
    SoundManager::instance().playBgMusic(false);
    enter(scene);
}

void BattleSession::enter(std::string_view scene)
{
    SoundManager::instance().playClick();
    // Leaving from the pause screen finds the scale at 0, and the next scene would start frozen.
    Time::setTimeScale(1);
    engine().scenes().loadScene(scene);
    if (interstitials_.onLeave) {
        showInterstitial();
    }
}

void BattleSession::showInterstitial()
{
    if (AdsQuilloBest* ads = AdsQuilloBest::Instence()) {
        ads->Showinterstitialplay();
    }
}

BattleSession::SoloEntry BattleSession::enterChosenSolo()
{
    if (Data::isLastPlayEndless()) {
        return {std::string(Constants::Scene::SCENE_BATTLE_ONE_ENDLESS), true};
    }
    // The highest unlocked level is stored as the one to play before the scene name is asked for.
    OneLevelMode::saveLevelCurrent(OneLevelMode::getUnlockedLevel());
    return {OneLevelMode::getSceneName(), false};
}

std::string BattleSession::chosenSoloCaption()
{
    if (Data::isLastPlayEndless()) {
        return "ENDLESS MODE";
    }
    // Levels are shown counted from 1; a stored level beyond the table plays the last.
    const int last = std::max(OneLevelMode::getLevelCount() - 1, 0);
    // With 10 levels `last` is 9: a stored 2 reads "LEVEL 3" and a stored 12 reads "LEVEL 10". An
    // empty table still gives "LEVEL 1".
    return "LEVEL " + std::to_string(std::clamp(OneLevelMode::getUnlockedLevel(), 0, last) + 1);
}
