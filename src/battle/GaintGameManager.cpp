/*
 * Carries one battle from the spawned fighters to a stored result. begin() takes over the level
 * and the fighters; deaths then arrive in onManEntityDie(), which hands decide() either win() or
 * fail() to run, and these fill the result screen, settle result_ and stars_ and show the
 * interstitial. All of them, and the late update, go through publishFigures(), which copies the
 * shared fields into the run report. result_ leaves None only in win() or fail(), and from then on
 * the player's health is no longer read live.
 */
#include "battle/GaintGameManager.h"

#include "battle/ConstantsScene.h"
#include "battle/OneLevelMode.h"
#include "battle/TimeCount.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Report.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "fight/Constants.h"
#include "fight/ManPlayer.h"
#include "fight/SoundManager.h"
#include "monetization/AdsQuilloBest.h"
#include "services/Data.h"
#include "services/EventService.h"
#include "services/MessageImp.h"

#include <algorithm>

namespace {
constexpr const char* WIN = "win";
constexpr const char* FAIL = "fail";

std::shared_ptr<const Sprite> readSprite(const Fields& fields, std::string_view name)
{
    std::string path;
    fields.read(name, path);
    // An empty path gives a null sprite without asking Sprite to load anything.
    return path.empty() ? nullptr : Sprite::load(path);
}
} // namespace

void GaintGameManager::readFields(const Fields& fields)
{
    BattleSession::readFields(fields);
    resultTitleWin = readSprite(fields, "resultTitleWin");
    resultTitleFail = readSprite(fields, "resultTitleFail");
    starFail = readSprite(fields, "starFail");
    fields.read("successBtns", successBtns);
    fields.read("failBtns", failBtns);
    fields.read("userGuide", userGuide);
    fields.read("countDown", countDown);
    fields.read("resultImg", resultImg);
    fields.read("star1", star1);
    fields.read("star2", star2);
    fields.read("star3", star3);
    fields.read("starTxt1", starTxt1);
    fields.read("starTxt2", starTxt2);
    fields.read("starTxt3", starTxt3);
    fields.read("starTxtColorFail", starTxtColorFail);
}

void GaintGameManager::begin(int storedLevel, const LevelConfig& config,
                             const GaintManGenManager::Fighters& fighters)
{
    SoundManager::instance().playBgMusic(true);
    level = storedLevel;
    levelConfig = config;
    player_ = fighters.player;
    // Counts the fighters that were spawned, not the entries of the level's list, so that
    // killCount can reach the total even when some enemy could not be spawned.
    enemyCount = static_cast<int>(fighters.enemies.size());
    listen();
    // Until the guide has been finished once, the battle stands still under it at time scale 0
    // with the countdown hidden; onUserGuideFinish() brings the countdown back.
    if (!Data::isUserGuideFinish()) {
        show(userGuide, true);
        show(countDown, false);
        Time::setTimeScale(0);
    }
    // A missing player means defeat, even when there are no enemies either; a player without
    // enemies wins.
    if (!player_ || enemyCount == 0) {
        // Game time: the result comes as long after the start of the fight as after a deciding death.
        const bool won = static_cast<bool>(player_);
        Log::error("level " + std::to_string(level) + ": " + (won ? "no enemy" : "no player") +
                   " could be spawned; the battle is decided at once");
        decide(won ? WIN : FAIL, [this, won] { won ? win() : fail(); });
    }
    publishFigures();
}

void GaintGameManager::lateUpdate()
{
    // Picks up changes of health and clock that no death announces.
    publishFigures();
}

void GaintGameManager::onManEntityDie(Man& man)
{
    // The first deciding death decides: when the player and the last enemy fall within the same
    // 2 s, the later death brings no second result screen over the first.
    if (man.gameObject().compareTag(Constants::Tag::TAG_AI)) {
        ++killCount;
        // With three enemies on the stage, the third death brings killCount to 3 and asks for the
        // victory.
        if (killCount >= enemyCount) {
            decide(WIN, [this] { win(); });
        }
    } else {
        // The health is noted here because publishFigures() skips a player who is no longer alive.
        // The lower bound hides overkill: an HP of -12 is kept as 0.
        playerHP_ = std::max(0.0f, man.HP);
        playerHPBase_ = man.HP_BASE;
        decide(FAIL, [this] { fail(); });
    }
    publishFigures();
}

void GaintGameManager::showResultPanel(bool won)
{
    show(resultPanel, true);
    if (Image* title = resultImg.get()) {
        title->setSprite(won ? resultTitleWin : resultTitleFail);
    }
}

void GaintGameManager::fillMissionTexts()
{
    if (Text* text = starTxt2.get()) {
        text->setText(MISSION_TIME_PREFIX + std::to_string(levelConfig.mission_time) + MISSION_TIME_SUFFIX);
    }
    if (Text* text = starTxt3.get()) {
        text->setText(MISSION_HP_PREFIX + std::to_string(levelConfig.mission_hp) + MISSION_HP_SUFFIX);
    }
}

void GaintGameManager::missStar(Image* star, Text* text)
{
    // Picture and text are checked separately, so a slot that lacks one of them still shows the
    // other as missed.
    if (star) {
        star->setSprite(starFail);
    }
    if (text) {
        text->setColor(starTxtColorFail);
    }
}

void GaintGameManager::win()
{
    showResultPanel(true);
    // Levels count from 0: of 10 levels, level 8 still has a next one, while a victory in level 9
    // shows the buttons of a defeat.
    const bool hasNext = level < OneLevelMode::getLevelCount() - 1;
    show(successBtns, hasNext);
    show(failBtns, !hasNext);
    // The unlocked mark only moves up: winning level 2 again with level 5 unlocked compares 3 with
    // 5 and changes nothing.
    if (level + 1 > OneLevelMode::getUnlockedLevel()) {
        OneLevelMode::unlockLevel(level + 1);
    }
    EventService::Instance().GetEvent<MessageImp::GAME_FINISH>().Publish();
    fillMissionTexts();

    // The victory itself is the first star; the two missions can add one each.
    int star = 1;
    const TimeCount* clock = timeCount.get();
    // Finishing exactly on the limit still earns the star: with a mission_time of 60, a count of
    // 60 passes and 61 misses. Without a clock the star is given.
    if (clock && clock->getTimeCount() > levelConfig.mission_time) {
        missStar(star2.get(), starTxt2.get());
    } else {
        ++star;
    }
    // A fallen player keeps no health for the star, though its body may still lie there.
    ManPlayer* player = player_.get();
    if (player && !player->isAlive()) {
        player = nullptr;
    }
    // The share must be strictly greater: with mission_hp 50 and HP_BASE 200, an HP of 101 earns
    // the star and 100 misses it. The cast makes this a float division, so that 50 / 100 is 0.5.
    if (player && player->HP / player->HP_BASE > static_cast<float>(levelConfig.mission_hp) / 100) {
        ++star;
    } else {
        missStar(star3.get(), starTxt3.get());
    }
    OneLevelMode::saveLevelStart(level, star);

    result_ = Result::Win;
    stars_ = star;
    // result_ is no longer None, so publishFigures() will not read the player any more and the
    // final health has to be copied here. For a fallen player the figures noted earlier stand.
    if (player) {
        playerHP_ = player->HP;
        playerHPBase_ = player->HP_BASE;
    }
    publishFigures();
    showInterstitial();
}

void GaintGameManager::fail()
{
    showResultPanel(false);
    show(successBtns, false);
    show(failBtns, true);
    EventService::Instance().GetEvent<MessageImp::GAME_FINISH>().Publish();
    fillMissionTexts();
    // The slots start with the earned look, so a defeat has to turn all three to missed.
    missStar(star1.get(), starTxt1.get());
    missStar(star2.get(), starTxt2.get());
    missStar(star3.get(), starTxt3.get());

    result_ = Result::Fail;
    stars_ = 0;
    publishFigures();
    showInterstitial();
}

void GaintGameManager::selectLevel(bool /*fromPause*/)
{
    leaveTo(Constants::Scene::SCENE_LEVEL_SELECT);
}

void GaintGameManager::onSelectCharacter()
{
    leaveTo(Constants::Scene::SCENE_CHARACTER_SELECT);
}

void GaintGameManager::replay(bool /*fromPause*/)
{
    BattleSession::replay();
}

std::string GaintGameManager::sceneName() const
{
    return OneLevelMode::getSceneName();
}

GameObject* GaintGameManager::guide() const
{
    GameObject* overlay = userGuide.get();
    // An overlay that is switched on under a hidden parent does not count as showing.
    return isActiveAndEnabled() && overlay && overlay->activeInHierarchy() ? overlay : nullptr;
}

void GaintGameManager::nextLevel()
{
    SoundManager::instance().playClick();
    // Stored before the scene is loaded, so that the battle set up next finds the new level. There
    // is no upper bound check here; win() shows the success buttons only when a next level exists.
    OneLevelMode::saveLevelCurrent(level + 1);
    if (AdsQuilloBest* ads = AdsQuilloBest::Instence()) {
        ads->Showrewarded(); // no reward is granted for it
    }
    engine().scenes().loadScene(OneLevelMode::getSceneName());
}

void GaintGameManager::onUserGuideFinish()
{
    // A further tap after the guide has gone must not show the countdown a second time.
    if (!isShown(userGuide)) {
        return;
    }
    show(userGuide, false);
    Data::setUserGuideFinish();
    show(countDown, true);
}

void GaintGameManager::publishFigures()
{
    // Health is read live only while the player lives and no result is out; otherwise playerHP_
    // and playerHPBase_ keep their last values, so the report still has figures when the fighter
    // is gone.
    if (const ManPlayer* player = player_.get(); player && player->isAlive() && result_ == Result::None) {
        playerHP_ = player->HP;
        playerHPBase_ = player->HP_BASE;
    }
    const Figures figures{level,     result_,   stars_,       timeCount ? timeCount->getTimeCount() : 0,
                          killCount, playerHP_, playerHPBase_};
    // published_ starts empty, and an empty optional equals no Figures, so the first call writes
    // the report; later calls write only when a figure differs.
    if (figures == published_) {
        return;
    }
    published_ = figures;
    Report::set("level", level);
    // While the battle is undecided the result is a default Json value, not a string.
    Report::set("result", result_ == Result::Win ? Json(WIN) : result_ == Result::Fail ? Json(FAIL) : Json());
    Report::set("stars", stars_);
    Report::set("timeCount", figures.timeCount);
    Report::set("kills", killCount);
    Report::set("playerHP", playerHP_);
    Report::set("HP_BASE", playerHPBase_);
}
