/*
 * Runs the home screen: starts the music if none is playing, opens the reward panel when a reward
 * is due and turns buttons into scene loads. The reward rests on a count and a date kept in Data:
 * checkReward reads both, and collectReward pays by the count before saveCollectDate stores the
 * day. Most exits go through leaveTo, which ends both kinds of versus setup before it requests the
 * scene.
 */
#include "screens/StartController.h"

#include "battle/ConstantsScene.h"
#include "battle/OnlineVersusSetup.h"
#include "battle/VersusSetup.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/LocalDate.h"
#include "fight/SoundManager.h"
#include "monetization/AdsQuilloBest.h"
#include "screens/TwoPlayersController.h"
#include "services/Data.h"

#include <string>

namespace {
// Month 3 and day 5 come out as "3-5", not "03-05". checkReward compares the same unpadded texts,
// so padding only here would make a reward due again on the same day.
std::string dateText(const LocalDate& d)
{
    return std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day);
}

} // namespace

void StartController::awake()
{
    SoundManager& sound = SoundManager::instance();
    if (!sound.isBgPlaying()) {
        sound.playBgMusic(false);
    }
}

void StartController::start()
{
    // Hidden first, so the panel is seen only if the check below finds a reward due.
    if (GameObject* panel = reward.get()) {
        panel->setActive(false);
    }
    if (checkReward()) {
        showDailyReward();
    }
}

bool StartController::checkReward() const
{
    const int count = Data::getDailyRewardCount();
    // The count is also the index of the next amount, so 4 is the last one that can pay and 5
    // means the series is finished.
    if (count > 4) {
        return false;
    }
    if (count < 0) {
        Log::warning("daily reward: stored count " + std::to_string(count) + " is not a count; no reward");
        return false;
    }
    const std::string stored = Data::getDailyRewardDate();
    if (stored.empty()) {
        return true;
    }
    // Compared part by part as texts: any difference, also to an earlier day, makes a reward due.
    const LocalDate today = LocalDate::today();
    const std::string parts[3] = {std::to_string(today.year), std::to_string(today.month),
                                  std::to_string(today.day)};
    // Walks year, month and day between the dashes. If the stored day is 5 and today is 6 of the
    // same month, the first two parts match and the third returns true.
    std::size_t from = 0;
    for (int i = 0; i < 3; ++i) {
        const std::size_t dash = stored.find('-', from);
        const std::string part =
            stored.substr(from, dash == std::string::npos ? std::string::npos : dash - from);
        if (part != parts[i]) {
            return true;
        }
        if (dash == std::string::npos) {
            return i < 2; // fewer than three parts: not today
        }
        from = dash + 1;
    }
    // Reached when all three parts match and another dash follows; that still counts as today.
    return false;
}

void StartController::showDailyReward()
{
    if (GameObject* panel = reward.get()) {
        panel->setActive(true);
    }
}

void StartController::collectReward()
{
    const int count = Data::getDailyRewardCount();
    // Checked again because the count indexes REWARDS: after two collections it is 2 and pays 500,
    // while 5 would read past the end.
    if (count < 0 || count >= static_cast<int>(REWARDS.size())) {
        Log::warning("daily reward: none left to collect (count " + std::to_string(count) + ")");
    } else {
        Data::updateCoins(REWARDS[static_cast<std::size_t>(count)]);
        saveCollectDate();
    }
    if (GameObject* panel = reward.get()) {
        panel->setActive(false);
    }
    SoundManager::instance().playCoinCollection();
}

void StartController::saveCollectDate()
{
    Data::saveDailyRewardCollected(dateText(LocalDate::today()));
}

void StartController::leaveTo(std::string_view scene, bool click)
{
    // Every way out but the versus button chooses for the solo player.
    VersusSetup::end(engine());
    // Both setups end before the scene is requested, so the next screen does not start with a
    // leftover match.
    OnlineVersusSetup::end(engine());
    if (click) {
        SoundManager::instance().playClick();
    }
    engine().scenes().loadScene(scene);
    showInterstitial();
}

void StartController::showInterstitial()
{
    if (AdsQuilloBest* ads = AdsQuilloBest::Instence()) {
        ads->Showinterstitialplay();
    }
}

void StartController::oneEndless()
{
    // The mode is stored before leaving; prepareOne leaves it untouched and so plays the last one
    // chosen.
    Data::setLastPlayEndless(true);
    leaveTo(Constants::Scene::SCENE_CHARACTER_SELECT, true);
}

void StartController::onePlayer()
{
    Data::setLastPlayEndless(false);
    leaveTo(Constants::Scene::SCENE_CHARACTER_SELECT, true);
}

void StartController::onCharacter()
{
    leaveTo(Constants::Scene::SCENE_CHARACTER_SELECT, false);
}

// Goes around leaveTo, so a versus setup is not ended here; the two-player screen ends the kind
// not chosen when a match is picked.
void StartController::versus()
{
    SoundManager::instance().playClick();
    engine().scenes().loadScene(TwoPlayersController::SCENE_NAME);
    showInterstitial();
}

void StartController::options()
{
    leaveTo(Constants::Scene::SCENE_OPTIONS, true);
}

void StartController::prepareOne()
{
    leaveTo(Constants::Scene::SCENE_PREPARE_ONE, true);
}

void StartController::onBack()
{
    Log::info("back key on the home screen: staying");
}
