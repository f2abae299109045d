/*
 * Keeps three things in step: the roster, an index into it and a copy of the owned ids. On waking
 * it fills the lists and listens for coin and unlock events; start then draws the first card.
 * Browsing passes a new index to updateManInfo, which redraws the card and moves the index, and
 * the buy and choose actions read the character back through onShow. Whether versus() gives a
 * setup decides between the solo and the two-player path. A final choice loads a scene, then asks
 * for an ad.
 */
#include "screens/CharacterSelectManager.h"

#include "battle/BattleSession.h"
#include "battle/ConstantsScene.h"
#include "battle/VersusManager.h"
#include "battle/VersusSetup.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "fight/SoundManager.h"
#include "monetization/AdsQuilloBest.h"
#include "monetization/HouseAds.h"
#include "services/CharacterManager.h"
#include "services/Data.h"
#include "services/EventService.h"
#include "services/MessageImp.h"

#include <algorithm>
#include <optional>
#include <string>

namespace {
// Without an ad service this does nothing, so callers need no check of their own.
void interstitial()
{
    if (AdsQuilloBest* ads = AdsQuilloBest::Instence()) {
        ads->Showinterstitialplay();
    }
}

/// Names the coin button's videos: a named video is one the game rewards, so the ad service always
/// plays it; an unnamed one is paced like an interstitial.
constexpr const char* COIN_VIDEO_FROM = "coins";

// The defaults make the unnamed request of continueGame; addCoin passes a name and, in `grants`,
// whether this press pays.
void rewarded(const std::string& requester = {}, bool grants = true)
{
    if (AdsQuilloBest* ads = AdsQuilloBest::Instence()) {
        ads->Showrewarded(requester, grants);
    }
}

// An unset reference is skipped, so a scene may leave an element out.
void setShown(const Ref<GameObject>& object, bool shown)
{
    if (GameObject* o = object.get()) {
        o->setActive(shown);
    }
}
} // namespace

void CharacterSelectManager::awake()
{
    characters = CharacterManager::getAllCharacter();
    // Read before the versus filter below, which tests against this list.
    unlockCharacters = Data::getUnlockedCharacters();
    // Versus keeps just the owned characters: with ids 1, 2, 3 and 1 and 3 owned, 1 and 3 stay, in
    // order. Indexes count in this shortened list.
    if (versus()) {
        std::erase_if(characters, [this](const Character* c) {
            return std::find(unlockCharacters.begin(), unlockCharacters.end(), c->id) ==
                   unlockCharacters.end();
        });
    }
    updateCoin();
    EventService& bus = EventService::Instance();
    unlockAllSubscription_ = bus.GetEvent<MessageImp::UNLOCK_ALL_CHARACTER>().Subscribe(
        this, &CharacterSelectManager::unlockAllCharacter);
    coinSubscription_ =
        bus.GetEvent<MessageImp::COIN_UPDATED>().Subscribe(this, &CharacterSelectManager::updateCoin);
}

void CharacterSelectManager::start()
{
    updateManInfo(CharacterManager::findCharacterById(Data::getCharacterPlayer1()));
    // "Play now" on an ad for a fighter opens the screen on that fighter.
    if (const std::optional<int> advertised = HouseAds::takeFighterToShow(); advertised && !versus()) {
        // Drawn after the saved character, so the index, and with it the arrows, starts from the
        // advertised one.
        updateManInfo(CharacterManager::findCharacterById(*advertised));
    }
    // Comes after the card is chosen, because it ends by marking the character on show.
    showTurn();
    setShown(leftBtn, characters.size() > 1);
    setShown(rightBtn, characters.size() > 1);
    setShown(addCoinBtn, versus() == nullptr);
    // The ad manager's remote suspend switch, as its last start-up stored it.
    const std::string suspend = Data::getSuspendState();
    setShown(PanelSusspend, suspend == AdsQuilloBest::REMOTE_SWITCH_ON);
    if (AdsQuilloBest* ads = AdsQuilloBest::Instence()) {
        ads->LoadBanner();
    }
}

const Character& CharacterSelectManager::onShow() const
{
    // An empty roster has no valid index, so the default character stands in and callers still get
    // a reference.
    if (currentCharacterIndex >= 0 && currentCharacterIndex < static_cast<int>(characters.size())) {
        return *characters[static_cast<std::size_t>(currentCharacterIndex)];
    }
    return CharacterManager::findCharacterById(CharacterManager::DEFAULT_CHARACTER_ID);
}

void CharacterSelectManager::updateManInfo(const Character& character)
{
    if (Image* picture = man.get()) {
        picture->setSprite(Sprite::load(character.image));
    }
    if (Text* label = manName.get()) {
        label->setText(character.name);
    }
    // A rating is shown as a share of RATING_FULL: 6 fills 6 / 9, about 0.67 of the bar.
    const auto fill = [](const Ref<Image>& bar, float value) {
        if (Image* b = bar.get()) {
            b->setFillAmount(value / RATING_FULL);
        }
    };
    fill(attackValue, character.attackValue);
    fill(defendValue, character.defendValue);
    fill(complexValue, character.complexValue);

    // Characters are matched by id. Once the index points at the drawn one, onShow gives the same
    // character to the mark, the buy button and the choose button.
    const auto found = std::find_if(characters.begin(), characters.end(),
                                    [&](const Character* c) { return c->id == character.id; });
    if (found != characters.end()) {
        currentCharacterIndex = static_cast<int>(found - characters.begin());
    }
    // Judged by the copy of the owned ids, so whoever changes ownership must read that copy again
    // before a redraw.
    const bool owned =
        std::find(unlockCharacters.begin(), unlockCharacters.end(), character.id) != unlockCharacters.end();
    setShown(unlockBtn, !owned);
    setShown(selectBtn, owned);
    // Needs the index set above, since it asks onShow which character to mark.
    showMark();

    // The price is written for owned characters too, while the button is hidden. A missing button,
    // child or Text skips it. A cost of 500 reads "UNLOCK  500".
    GameObject* button = unlockBtn.get();
    GameObject* label = button ? button->find(PRICE_LABEL) : nullptr;
    if (Text* price = label ? label->getComponent<Text>() : nullptr) {
        price->setText(std::string(PRICE_PREFIX) + std::to_string(character.cost) +
                       std::string(PRICE_SUFFIX));
    }
}

void CharacterSelectManager::showAt(int index)
{
    // An index outside the roster is ignored, which also covers the arrows on an empty roster.
    if (index >= 0 && index < static_cast<int>(characters.size())) {
        updateManInfo(*characters[static_cast<std::size_t>(index)]);
    }
}

void CharacterSelectManager::leftCharacter()
{
    // Wraps to the end: with five characters, index 0 becomes 5 and showAt gets 4. The
    // out-of-range value lasts until updateManInfo sets the index again.
    if (currentCharacterIndex == 0) {
        currentCharacterIndex = static_cast<int>(characters.size());
    }
    SoundManager::instance().playClick();
    showAt(currentCharacterIndex - 1);
}

void CharacterSelectManager::rightCharacter()
{
    // Wraps to the start: at index 4 of five, 4 + 1 equals the size, so the index becomes -1 and
    // showAt gets 0.
    if (currentCharacterIndex + 1 == static_cast<int>(characters.size())) {
        currentCharacterIndex = -1;
    }
    SoundManager::instance().playClick();
    showAt(currentCharacterIndex + 1);
}

void CharacterSelectManager::unlockCharacter()
{
    SoundManager::instance().playClick();
    const Character& character = onShow();
    // Too few coins end the press after its click sound. An exact match is enough: 500 coins buy a
    // cost of 500 and leave 0.
    if (Data::getCoins() < character.cost) {
        return;
    }
    Data::updateCoins(-character.cost);
    setShown(unlockBtn, false);
    setShown(selectBtn, true);
    Data::unlockCharacter(character.id);
    // Read again after the purchase is stored and before the mark is drawn; with the old copy the
    // mark would still show the price.
    unlockCharacters = Data::getUnlockedCharacters();
    showMark();
}

VersusSetup* CharacterSelectManager::versus() const
{
    VersusSetup* setup = VersusSetup::find(engine());
    // A complete setup counts as none, so after player 2's choice the screen behaves as in solo
    // play.
    return setup && !setup->complete() ? setup : nullptr;
}

void CharacterSelectManager::showTurn()
{
    const VersusSetup* setup = versus();
    if (Text* title = heading.get(); title && setup) {
        title->setText(setup->choosing() == 0 ? "PLAYER 1" : "PLAYER 2");
    }
    if (Text* note = versusNote.get()) {
        // Stays empty outside a versus match, which clears the note.
        std::string line;
        if (setup && setup->choosing() == 0) {
            line = "Then player 2 chooses";
        } else if (setup) {
            // Relies on player 1's choice being set once the turn has passed on.
            line = "Player 1 took " + CharacterManager::findCharacterById(*setup->choice[0]).name;
        }
        note->setText(line);
    }
    showMark();
}

CharacterSelectManager::Mark CharacterSelectManager::markOf(const Character& character) const
{
    // Ownership is tested first, so a character not owned shows its price in either mode.
    if (std::find(unlockCharacters.begin(), unlockCharacters.end(), character.id) == unlockCharacters.end()) {
        return Mark::ForSale;
    }
    // In a versus match the solo player's choice means nothing; player 1's pick does, on player 2's turn.
    if (const VersusSetup* setup = versus()) {
        // If player 1 took id 3, id 3 is marked on player 2's turn and the other owned ones read
        // as owned. The mark just informs: select does not consult it.
        const bool taken = setup->choosing() == 1 && setup->choice[0] && *setup->choice[0] == character.id;
        return taken ? Mark::TakenByPlayer1 : Mark::Owned;
    }
    return character.id == Data::getCharacterPlayer1() ? Mark::InUse : Mark::Owned;
}

void CharacterSelectManager::showMark()
{
    Text* label = mark.get();
    if (!label) {
        return;
    }
    const Character& character = onShow();
    switch (markOf(character)) {
    case Mark::InUse:
        label->setText(std::string(IN_USE_MARK));
        label->setColor(IN_USE_COLOR);
        break;
    case Mark::Owned:
        label->setText(std::string(OWNED_MARK));
        label->setColor(OWNED_COLOR);
        break;
    case Mark::TakenByPlayer1:
        label->setText(std::string(TAKEN_MARK));
        label->setColor(IN_USE_COLOR);
        break;
    case Mark::ForSale:
        // The mark carries the price as well as the button: a cost of 500 reads "500 COINS".
        label->setText(std::to_string(character.cost) + std::string(PRICE_MARK_SUFFIX));
        label->setColor(PRICE_COLOR);
        break;
    }
}

void CharacterSelectManager::select()
{
    SoundManager::instance().playClick();
    if (VersusSetup* setup = versus()) {
        setup->choose(onShow().id);
        // Asked of the setup already in hand, because versus() returns null once both have chosen.
        if (setup->complete()) {
            engine().scenes().loadScene(VersusManager::SCENE_NAME);
            interstitial();
        } else {
            showTurn();
        }
        // Leaving here keeps the solo player's saved character out of a versus match.
        return;
    }
    Data::saveCharacterPlayer1(onShow().id);
    continueGame();
    interstitial();
}

void CharacterSelectManager::continueGame()
{
    // The session names both the scene to load and the kind of ad that goes with it.
    const BattleSession::SoloEntry entry = BattleSession::enterChosenSolo();
    engine().scenes().loadScene(entry.scene);
    if (entry.rewarded) {
        rewarded();
    } else {
        interstitial();
    }
}

void CharacterSelectManager::addCoin()
{
    // Nothing here resets the count: presses 1 to 9 add no coins, the tenth and each later one add
    // COIN_PRESS_REWARD.
    clickCount += 1;
    if (clickCount >= COIN_PRESSES) {
        Data::updateCoins(COIN_PRESS_REWARD);
    }
    // The first presses' videos are steps towards the coins, and say so.
    rewarded(COIN_VIDEO_FROM, clickCount >= COIN_PRESSES);
}

void CharacterSelectManager::back()
{
    SoundManager::instance().playClick();
    // In a versus match player 2's back gives the choice back to player 1.
    if (VersusSetup* setup = versus()) {
        // A successful undo stays on this screen with the title and note redrawn; otherwise the
        // setup is ended before going home.
        if (setup->undo()) {
            showTurn();
            return;
        }
        VersusSetup::end(engine());
    }
    engine().scenes().loadScene(Constants::Scene::SCENE_HOME);
    interstitial();
}

void CharacterSelectManager::SusspendGame()
{
    // The more-games button's action: its link, or the game's own page, and a toast if it cannot open.
    if (AdsQuilloBest* ads = AdsQuilloBest::Instence()) {
        ads->MoreGameButton();
    }
}

void CharacterSelectManager::updateCoin()
{
    // Runs once from awake and again on each COIN_UPDATED event.
    if (Text* label = coins.get()) {
        label->setText(std::to_string(Data::getCoins()));
    }
}

void CharacterSelectManager::unlockAllCharacter()
{
    setShown(unlockBtn, false);
    setShown(selectBtn, true);
    // The fresh copy must come before showMark, and later browsing judges ownership by it.
    unlockCharacters = Data::getUnlockedCharacters();
    showMark();
}
