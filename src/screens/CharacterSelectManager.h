#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "services/EventSubscription.h"

#include <string_view>
#include <vector>

class GameObject;
class Image;
class Text;
class VersusSetup;
struct Character;

/// The character screen: browse the roster one character at a time with its picture, name and
/// three rating bars, buy locked characters with coins, and choose one, which starts the battle
/// of the mode chosen on the home screen. For a local versus match the two players choose in
/// turn among the characters the player owns (buying stays the way to a new one), and the pair
/// starts the match; the solo player's chosen character stays as it was. A mark on the card tells
/// whether the one on show is in use, owned or for sale (its price).
class CharacterSelectManager final : public Component {
public:
    /// Name of the unlock button's child whose text shows the price.
    static constexpr std::string_view PRICE_LABEL = "price";
    /// Texts around the price.
    static constexpr std::string_view PRICE_PREFIX = "UNLOCK  ";
    static constexpr std::string_view PRICE_SUFFIX = "";
    /// A rating that fills a whole bar.
    static constexpr float RATING_FULL = 9;
    /// Presses of the coin button before each press pays.
    static constexpr float COIN_PRESSES = 10;
    /// Coins of a paying press.
    static constexpr int COIN_PRESS_REWARD = 1000;

    /// What the card's mark says of the character on show.
    enum class Mark {
        InUse,          ///< the solo player's chosen character
        Owned,          ///< bought (or the starter), not in use
        ForSale,        ///< not bought yet: the mark shows its price
        TakenByPlayer1, ///< in a versus match, on player 2's turn: player 1's pick
    };
    static constexpr std::string_view IN_USE_MARK = "IN USE";
    static constexpr std::string_view OWNED_MARK = "OWNED";
    static constexpr std::string_view TAKEN_MARK = "PLAYER 1";
    static constexpr std::string_view PRICE_MARK_SUFFIX = " COINS"; ///< after the price
    static constexpr Color IN_USE_COLOR{1, 0.824f, 0.247f, 1};
    static constexpr Color OWNED_COLOR{0.204f, 0.718f, 0.396f, 1};
    static constexpr Color PRICE_COLOR{1, 1, 1, 1};

    // Screen elements, set up with the scene.
    Ref<Image> man;
    Ref<Text> manName;
    Ref<Text> coins;
    Ref<GameObject> selectBtn;
    Ref<GameObject> unlockBtn;
    Ref<GameObject> leftBtn; ///< browsing arrows; hidden when there is only one to show
    Ref<GameObject> rightBtn;
    Ref<GameObject> addCoinBtn; ///< the coin button; hidden in a versus match, which spends no coins
    Ref<Image> attackValue;
    Ref<Image> defendValue;
    Ref<Image> complexValue;
    Ref<GameObject> PanelSusspend;
    Ref<Text> heading;    ///< the screen's title; names the choosing player in a versus match
    Ref<Text> versusNote; ///< under the title: what the versus turn is about; empty otherwise
    Ref<Text> mark;       ///< on the card: in use, owned or the price

    std::vector<const Character*> characters; ///< the roster in catalogue order
    int currentCharacterIndex = 0;            ///< position in `characters` of the one on show
    std::vector<int> unlockCharacters;        ///< owned ids, as last read from the store
    float clickCount = 0;                     ///< coin button presses on this visit

    // Bound to buttons.
    void back();
    void leftCharacter();
    void rightCharacter();
    void unlockCharacter();
    void select();
    void addCoin();
    void SusspendGame();

    // Event handlers.
    void updateCoin();
    void unlockAllCharacter();

    void updateManInfo(const Character& character);
    void continueGame();

    /// The versus match being chosen for, while a player still has to choose; null otherwise.
    [[nodiscard]] VersusSetup* versus() const;
    /// The mark `character` gets, from the owned list as last read and the character in use.
    [[nodiscard]] Mark markOf(const Character& character) const;

protected:
    void awake() override;
    void start() override;

private:
    [[nodiscard]] const Character& onShow() const;
    void showAt(int index);
    /// Shows whose turn it is in a versus match.
    void showTurn();
    /// Shows the mark of the character on show.
    void showMark();

    EventSubscription unlockAllSubscription_;
    EventSubscription coinSubscription_;
};
