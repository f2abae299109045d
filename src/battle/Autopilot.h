#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "services/EventSubscription.h"

#include "engine/core/Object.h"

#include <array>
#include <cstddef>
#include <optional>
#include <random>
#include <string_view>

class DesktopAdService;
class BattleSession;
class GameObject;
class Man;
class ManAI;
class ManPlayer;

/// Steers the player's fighter for demos, long runs and balance: the autopilot proper drags towards
/// the nearest living enemy, sweeping across the line to it so the weapon swings; a novice flails
/// (drags of random length in random directions at random moments, as a first-time player does);
/// an idle pilot never steers. Every pilot taps the first-battle guide away, as a player would. In
/// an endless run the autopilot and the novice watch the relive video the first time the offer shows
/// and decline any later one; the idle pilot lets the offer run out. Every pilot closes an
/// interstitial once it has shown for a moment. In a headless run every pilot quits soon after the
/// battle is decided (an endless run: once the result buttons show), so batch runs stay short,
/// unless a tape drives the run: the tape chains battles and menus and ends when it says.
class Autopilot final : public Component {
public:
    enum class Pilot { Autopilot, Novice, Idle };
    /// The pilots' names on the command line and in the balance reports, in the order of `Pilot`.
    static constexpr std::array<std::string_view, 3> PILOT_NAMES{"autopilot", "novice", "idle"};
    [[nodiscard]] static std::string_view nameOf(Pilot pilot)
    {
        return PILOT_NAMES[static_cast<std::size_t>(pilot)];
    }

    /// What a run asks of the pilots; set from the command line.
    struct Requests {
        /// Whether battle scenes put a pilot on the player's fighter.
        bool player1 = false;
        /// Whether a local versus match puts a pilot on the second player's fighter too.
        bool player2 = false;
        /// Who flies the piloted sides.
        Pilot pilot = Pilot::Autopilot;
    };
    /// The current run's (see `Context`).
    [[nodiscard]] static Requests& requests();

    /// Real seconds the guide overlay shows before the pilot taps it.
    float guideTapDelay = 1;
    /// Real seconds between GAME_FINISH and the end of a headless run.
    float quitDelay = 1;
    /// Real seconds the relive offer shows before the pilot answers it.
    float offerTapDelay = 1;
    /// Real seconds an interstitial shows before the pilot closes it.
    float adCloseDelay = 1;

    /// Degrees the drag sweeps to either side of the line to the enemy.
    float sweep = 30;
    /// Sweeps per second.
    float sweepRate = 1.2f;

    /// A novice's moments: real seconds of a drag and of the pause after it, each drawn anew.
    float noviceDragMin = 0.15f;
    float noviceDragMax = 1.2f;
    float novicePauseMin = 0.2f;
    float novicePauseMax = 1.5f;
    /// Degrees a novice's finger wanders per second while it drags, at most.
    float noviceWander = 240;

    /// From now on steers `fighter` against `target` in place of the player's fighter and the
    /// nearest enemy (a versus match names each side's pair every round).
    void steer(ManPlayer* fighter, Man* target);

protected:
    void awake() override;
    void update() override;

private:
    void onGameFinish();
    /// Taps the guide overlay of a level battle once it has shown for `guideTapDelay`.
    void tapGuide();
    /// Answers the relive offer of an endless run, and quits a headless one when it is over.
    void answerOffer();
    /// Closes an interstitial once it has shown for `adCloseDelay`.
    void closeInterstitial();
    /// Whether what is `shown` has been on the screen for `seconds` of real time, counted in `since`
    /// from the frame it was first seen; `since` forgets it once it goes.
    static bool shownFor(std::optional<double>& since, bool shown, float seconds);
    /// Taps the middle of `target` through the event system, as a finger would.
    static void tap(const GameObject& target);
    void quitSoon();
    /// The fighter the pilot steers: the one the session names (an endless run's current one), or
    /// the battle's one player.
    [[nodiscard]] ManPlayer* steered();
    [[nodiscard]] static ManAI* nearestEnemy(const ManPlayer& player);
    /// The autopilot's sweep across the line to the enemy.
    void sweepAt(ManPlayer& player);
    /// A novice's flailing: drags and pauses of random length, in random directions.
    void flail(ManPlayer& player);

    EventSubscription finishSubscription_;
    std::optional<double> guideSeen_; ///< real seconds since start when the guide was first seen
    std::optional<double> adSeen_;    ///< real seconds since start when the open interstitial was first seen
    // The session is built before the pilot; it finds it once.
    Ref<BattleSession> session_;      ///< the battle played; null in a duel
    Ref<ManPlayer> player_;           ///< of a level battle or a duel, looked up again when it stops running
    std::optional<double> offerSeen_; ///< real seconds since start when the offer was first seen
    bool answered_ = false;           ///< the pilot has answered the offer on show
    bool watched_ = false;            ///< the pilot has asked for the relive video once
    Ref<DesktopAdService> adService_; ///< the desktop ad service, whose video the pilot closes
    bool assigned_ = false;           ///< `steer` named the fighter and its target
    Ref<ManPlayer> pilot_;
    Ref<Man> target_;
    Pilot kind_ = requests().pilot;
    /// The novice's own draws, seeded once from the game's, so its flailing repeats with the seed.
    std::mt19937 noviceRandom_;
    double noviceNext_ = 0; ///< real seconds since start when the novice next starts or stops a drag
    bool noviceDragging_ = false;
    Vec2 noviceDirection_{1, 0};
};
