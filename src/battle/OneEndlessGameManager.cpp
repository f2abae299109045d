/*
 * Turns deaths into the course of an endless run. The player's fall goes through decide() to
 * fail(), which opens the result panel with either the relive offer or the buttons; resurrection()
 * closes it and lets the fight go on. The end of a run has no flag of its own: runOver() reads it
 * off the buttons, so what fail() shows is also the state that lateUpdate() logs. Spawning is left
 * to the OneEndlessManGenManager on the same object.
 */
#include "battle/OneEndlessGameManager.h"

#include "battle/ConstantsScene.h"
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
} // namespace

void OneEndlessGameManager::readFields(const Fields& fields)
{
    BattleSession::readFields(fields);
    fields.read("relive", relive);
    fields.read("btns", btns);
    fields.read("killCountTxt", killCountTxt);
    fields.read("score", score);
}

void OneEndlessGameManager::awake()
{
    gen_ = gameObject().getComponent<OneEndlessManGenManager>();
    SoundManager::instance().playBgMusic(true);
    listen();
    publishFigures();
}

void OneEndlessGameManager::lateUpdate()
{
    // Polled, because the end of a run shows as visible buttons and not as an event; the flag
    // keeps it to one log while they stay up.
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

void OneEndlessGameManager::onManEntityDie(Man& man)
{
    if (man.gameObject().compareTag(Constants::Tag::TAG_PLAYER_1)) {
        // The fall is counted at once, while the result waits until decide() runs fail(). The
        // return below keeps it out of the kill count.
        ++deaths_;
        decide(FAIL, [this] { fail(); });
        return;
    }
    ++killCount;
    if (Text* text = killCountTxt.get()) {
        text->setText(std::to_string(killCount));
    }
}

void OneEndlessGameManager::fail()
{
    settle();
    show(resultPanel, true);
    if (Text* text = score.get()) {
        text->setText(SCORE_PREFIX + std::to_string(killCount));
    }
    EventService::Instance().GetEvent<MessageImp::GAME_FINISH>().Publish();
    // At the first fall reliveCount is 0, so the offer shows. After resurrection() has made it 1,
    // the next fall shows the buttons instead, and runOver() turns true with them.
    const bool offer = reliveCount <= 0;
    show(relive, offer);
    show(btns, !offer);
    publishFigures();
}

void OneEndlessGameManager::resurrection()
{
    ++reliveCount;
    // The new fighter is made before GAME_RELIVE goes out; on that event the spawner clears its
    // playerDie, so enemies made from then on target this fighter.
    if (OneEndlessManGenManager* gen = gen_.get()) {
        gen->genPlayer();
    }
    show(resultPanel, false);
    reopen();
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

std::string OneEndlessGameManager::sceneName() const
{
    return std::string(Constants::Scene::SCENE_BATTLE_ONE_ENDLESS);
}

void OneEndlessGameManager::onSelectCharacter()
{
    leaveTo(Constants::Scene::SCENE_CHARACTER_SELECT);
}

void OneEndlessGameManager::replay(bool /*fromPause*/)
{
    BattleSession::replay();
}

GameObject* OneEndlessGameManager::offer() const
{
    GameObject* o = relive.get();
    // activeInHierarchy() also depends on the parents, so an offer left active inside a hidden
    // result panel does not count as showing.
    return o && o->activeInHierarchy() ? o : nullptr;
}

ManPlayer* OneEndlessGameManager::playerFighter() const
{
    const OneEndlessManGenManager* gen = gen_.get();
    return gen ? gen->manPlayer.get() : nullptr;
}

void OneEndlessGameManager::publishFigures() const
{
    const OneEndlessManGenManager* gen = gen_.get();
    const ManPlayer* player = gen ? gen->manPlayer.get() : nullptr;
    // A missing spawner, fighter or clock counts as 0, and hit points below zero do too: a fighter
    // at -4 is published as 0.
    const Figures figures{killCount,
                          gen ? gen->AIGenCount : 0,
                          reliveCount,
                          player ? std::max(0.0f, player->HP) : 0.0f,
                          deaths_,
                          runOver(),
                          timeCount ? timeCount->getTimeCount() : 0};
    // published_ starts empty, which equals no Figures, so the first call writes the report in any
    // case.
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
