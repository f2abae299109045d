#include "battle/OneEndlessGameManager.h"

#include "battle/FocusPause.h"
#include "battle/OneEndlessManGenManager.h"
#include "battle/TimeCount.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Report.h"
#include "engine/ui/Text.h"
#include "fight/Constants.h"
#include "fight/ManPlayer.h"
#include "fight/SoundManager.h"
#include "monetization/AdsQuilloBest.h"
#include "monetization/FbAnalytics.h"
#include "services/Data.h"
#include "services/EventService.h"
#include "services/MessageImp.h"

#include <algorithm>
#include <string>

namespace {
constexpr const char* FAIL = "fail";

void show(const Ref<GameObject>& object, bool shown)
{
    if (GameObject* o = object.get()) {
        o->setActive(shown);
    }
}

bool isShown(const Ref<GameObject>& object)
{
    const GameObject* o = object.get();
    return o && o->activeInHierarchy();
}
} // namespace

void OneEndlessGameManager::readFields(const Fields& fields)
{
    fields.read("resultPanel", resultPanel);
    fields.read("pausePanel", pausePanel);
    fields.read("relive", relive);
    fields.read("btns", btns);
    fields.read("killCountTxt", killCountTxt);
    fields.read("coins", coins);
    fields.read("score", score);
    fields.read("timeCount", timeCount);
}

void OneEndlessGameManager::awake()
{
    gen_ = gameObject().getComponent<OneEndlessManGenManager>();
    auto* focus = gameObject().addComponent<FocusPause>();
    focus->canPause = [this] { return fighting(); };
    focus->pause = [this] { openPausePanel(); };
    SoundManager::instance().playBgMusic(true);
    EventService& bus = EventService::Instance();
    dieSubscription_ =
        bus.GetEvent<MessageImp::DIE_MAN>().Subscribe(this, &OneEndlessGameManager::onManEntityDie);
    coinSubscription_ =
        bus.GetEvent<MessageImp::COIN_UPDATED>().Subscribe(this, &OneEndlessGameManager::onCoinUpdate);
    publishFigures();
}

void OneEndlessGameManager::start()
{
    onCoinUpdate();
    if (AdsQuilloBest* ads = AdsQuilloBest::Instence()) {
        ads->hideBanner();
    }
}

void OneEndlessGameManager::lateUpdate()
{
    if (!runEndLogged_ && runOver()) {
        logRunEnd();
    }
    publishFigures();
}

void OneEndlessGameManager::logRunEnd()
{
    // Once a run, when it is over for good: a fall that the player is revived from ends no run.
    runEndLogged_ = true;
    FbAnalytics::LogAppEvent(RUN_END_EVENT, std::nullopt, {{RUN_END_KILLS, std::to_string(killCount)}});
    Log::info(std::string("endless: run over with ") + std::to_string(killCount) + " kills");
}

void OneEndlessGameManager::onDestroy()
{
    cancelInvoke();
}

void OneEndlessGameManager::onCoinUpdate()
{
    if (Text* text = coins.get()) {
        text->setText(std::to_string(Data::getCoins()));
    }
}

void OneEndlessGameManager::onManEntityDie(Man& man)
{
    if (man.gameObject().compareTag(Constants::Tag::TAG_PLAYER_1)) {
        ++deaths_;
        invoke(FAIL, RESULT_DELAY, [this] { fail(); });
        return;
    }
    ++killCount;
    if (Text* text = killCountTxt.get()) {
        text->setText(std::to_string(killCount));
    }
}

void OneEndlessGameManager::fail()
{
    show(resultPanel, true);
    if (Text* text = score.get()) {
        text->setText(SCORE_PREFIX + std::to_string(killCount));
    }
    EventService::Instance().GetEvent<MessageImp::GAME_FINISH>().Publish();
    const bool offer = reliveCount <= 0;
    show(relive, offer);
    show(btns, !offer);
    publishFigures();
}

void OneEndlessGameManager::resurrection()
{
    ++reliveCount;
    if (OneEndlessManGenManager* gen = gen_.get()) {
        gen->genPlayer();
    }
    show(resultPanel, false);
    EventService::Instance().GetEvent<MessageImp::GAME_RELIVE>().Publish();
    if (TimeCount* clock = timeCount.get()) {
        clock->resume();
    }
    publishFigures();
}

bool OneEndlessGameManager::runOver() const
{
    return isShown(btns);
}

void OneEndlessGameManager::pause()
{
    if (openPausePanel()) {
        SoundManager::instance().playClick();
    }
}

bool OneEndlessGameManager::openPausePanel()
{
    // The pause screen covers its own button; a second press would save the frozen scale.
    if (isShown(pausePanel)) {
        return false;
    }
    EventService::Instance().GetEvent<MessageImp::PAUSE>().Publish();
    show(pausePanel, true);
    lastScaleTime = Time::timeScale();
    Time::setTimeScale(0);
    return true;
}

void OneEndlessGameManager::back()
{
    if (isShown(pausePanel)) {
        resume();
    } else if (fighting()) {
        pause();
    }
}

bool OneEndlessGameManager::fighting() const
{
    return !isInvoking(FAIL) && !isShown(resultPanel);
}

void OneEndlessGameManager::resume()
{
    if (!isShown(pausePanel)) {
        return;
    }
    EventService::Instance().GetEvent<MessageImp::UNPAUSE>().Publish();
    SoundManager::instance().playClick();
    show(pausePanel, false);
    Time::setTimeScale(lastScaleTime);
}

void OneEndlessGameManager::leaveTo(std::string_view scene)
{
    SoundManager::instance().playBgMusic(false);
    SoundManager::instance().playClick();
    Time::setTimeScale(1);
    engine().scenes().loadScene(scene);
}

void OneEndlessGameManager::home()
{
    leaveTo(Constants::Scene::SCENE_HOME);
}

void OneEndlessGameManager::onSelectCharacter()
{
    leaveTo(Constants::Scene::SCENE_CHARACTER_SELECT);
}

void OneEndlessGameManager::replay(bool /*fromPause*/)
{
    // The battle music goes on into the new run.
    SoundManager::instance().playClick();
    engine().scenes().loadScene(Constants::Scene::SCENE_BATTLE_ONE_ENDLESS);
    Time::setTimeScale(1);
}

void OneEndlessGameManager::publishFigures() const
{
    const OneEndlessManGenManager* gen = gen_.get();
    const ManPlayer* player = gen ? gen->manPlayer.get() : nullptr;
    const Figures figures{killCount,
                          gen ? gen->AIGenCount : 0,
                          reliveCount,
                          player ? std::max(0.0f, player->HP) : 0.0f,
                          deaths_,
                          runOver(),
                          timeCount ? timeCount->getTimeCount() : 0};
    if (figures == published_) {
        return;
    }
    published_ = figures;
    Report::set("kills", killCount);
    Report::set("enemiesCreated", figures.enemiesCreated);
    Report::set("revivals", reliveCount);
    Report::set("playerHP", figures.playerHP);
    Report::set("score", killCount);
    Report::set("deaths", deaths_);
    Report::set("runOver", figures.runOver);
    Report::set("timeCount", figures.timeCount);
}
