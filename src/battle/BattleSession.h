#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "services/EventSubscription.h"

#include <functional>
#include <string>
#include <string_view>

class GameObject;
class Man;
class ManPlayer;
class Text;
class TimeCount;

/// What every battle shares, whatever its mode: the pause screen, which freezes the battle and
/// brings back the time scale it found; the back key; leaving for a menu or playing the battle's
/// scene again, with the time scale back at 1; whether the battle is decided, and its result a
/// fixed moment after that; the pause screen opening by itself when the app leaves the foreground
/// while the battle is still being fought; the coin text.
///
/// A mode is a subclass on top: its scene, how a fall decides it, what its result shows, and where
/// it asks the ad manager for an interstitial (`Interstitials`, given to the constructor).
class BattleSession : public Component {
public:
    /// Game seconds from the fall that decides a battle (or a round) to its result.
    static constexpr float RESULT_DELAY = 2;

    // Set in the scene, or by the mode as it builds its HUD.
    Ref<GameObject> resultPanel; ///< result screen
    Ref<GameObject> pausePanel;  ///< pause screen
    Ref<Text> coins;             ///< the coin balance; optional
    Ref<TimeCount> timeCount;    ///< the battle clock; optional

    /// Time scale in force when the pause screen opened; resume brings it back.
    float lastScaleTime = 1;

    /// Pause button: freezes the battle under the pause screen (unless `pausable` says no).
    void pause();
    /// Continue button: hides the pause screen and brings back the time scale it found.
    void resume();
    /// Back key: continues a paused battle; pauses one that `backPauses`.
    void back();
    /// Home button.
    void home();
    /// Plays the battle's scene again; the battle music goes on into it.
    void replay();
    /// Coin text := the stored coin total.
    void onCoinUpdate();
    /// A fighter fell (DIE_MAN), once `listen` has subscribed.
    virtual void onManEntityDie(Man& man) = 0;

    /// The pause screen shows.
    [[nodiscard]] bool paused() const;
    /// A fall has decided the battle: no pause opens by itself any more.
    [[nodiscard]] bool decided() const { return decided_; }
    /// The scene the battle is fought in, loaded again by replay.
    [[nodiscard]] virtual std::string sceneName() const = 0;

    // What a pilot asks the battle it plays (Autopilot).

    /// The overlay to tap before the fight, while it shows; null when there is none.
    [[nodiscard]] virtual GameObject* guide() const { return nullptr; }
    /// The offer of a revival on the result screen, while it shows; null when there is none.
    [[nodiscard]] virtual GameObject* offer() const { return nullptr; }
    /// False where the battle goes on behind its result (a revival can follow): such a battle is
    /// over only once `over` says so.
    [[nodiscard]] virtual bool endsAtResult() const { return true; }
    /// Over for good: nothing but leaving is left.
    [[nodiscard]] virtual bool over() const { return false; }
    /// The fighter a pilot of player 1 steers; null: the battle's one player fighter.
    [[nodiscard]] virtual ManPlayer* playerFighter() const { return nullptr; }

    // The solo mode chosen on the home screen (kept in the progress store), for the menus.

    /// How the menus enter the chosen solo mode's battle.
    struct SoloEntry {
        std::string scene; ///< the battle's scene
        bool rewarded;     ///< the way in shows a rewarded video rather than an interstitial
    };
    /// Readies the chosen solo mode's battle (the level mode's at the highest unlocked level, stored
    /// as the level to play) and says how to enter it.
    [[nodiscard]] static SoloEntry enterChosenSolo();
    /// What the chosen solo mode will fight, as the pre-battle screen says it ("LEVEL 3").
    [[nodiscard]] static std::string chosenSoloCaption();

protected:
    /// Where a mode asks the ad manager for an interstitial.
    struct Interstitials {
        bool onPause = false; ///< on pausing and on continuing
        bool onLeave = false; ///< on leaving for a menu and on replay
    };
    explicit BattleSession(Interstitials interstitials) : interstitials_(interstitials) {}

    /// Subscribes `onManEntityDie` and `onCoinUpdate` to the bus.
    void listen();
    /// Decides the battle and runs `result` RESULT_DELAY game seconds later, under `purpose`; the
    /// first decision holds: false, and nothing scheduled, when the battle was decided already.
    bool decide(std::string_view purpose, std::function<void()> result);
    /// Decides the battle without a result to schedule.
    void settle() { decided_ = true; }
    /// The battle is fought again (a revival).
    void reopen() { decided_ = false; }

    /// Sets the time scale, or, under the pause screen, the one that continuing brings back.
    void setTimeScale(float scale);
    /// Leaves for the menu `scene`: normal music, then as `enter`.
    void leaveTo(std::string_view scene);
    /// Loads `scene` from the battle: click sound, time scale 1, the load, an interstitial if the
    /// mode asks for one on leaving.
    void enter(std::string_view scene);
    /// Asks the ad manager for an interstitial.
    static void showInterstitial();

    /// Whether the pause button opens the pause screen; by default always.
    [[nodiscard]] virtual bool pausable() const { return true; }
    /// Whether the back key pauses; by default while the battle is undecided.
    [[nodiscard]] virtual bool backPauses() const { return !decided_; }
    /// The mode ends for good on leaving for a menu (not on replay).
    virtual void onLeave() {}

    /// Hides the banner and shows the coins.
    void start() override;
    /// Opens the pause screen while the battle is undecided, unless a full-screen ad holds the time.
    void onApplicationPause(bool paused) override;
    void onDestroy() override;
    /// "resultPanel", "pausePanel", "coins", "timeCount" (paths in the HUD tree).
    void readFields(const Fields& fields) override;

    /// Shows or hides `object`, if set.
    static void show(const Ref<GameObject>& object, bool shown);
    /// `object` is set and shows.
    [[nodiscard]] static bool isShown(const Ref<GameObject>& object);

private:
    /// Freezes the battle under the pause screen; false if it is open already.
    bool openPausePanel();

    Interstitials interstitials_;
    bool decided_ = false;
    EventSubscription dieSubscription_;
    EventSubscription coinSubscription_;
};
