#pragma once

#include "battle/BattleSession.h"
#include "engine/core/Object.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Autopilot;
class Engine;
class GameObject;
class Man;
class ManPlayer;
class Text;
class VersusSeat;
struct Character;

/// A local versus match: two players on one machine, best of three rounds in the duel arena.
/// Each round puts both chosen fighters back at full health, shows "ROUND N", fights until one
/// falls (or the round's time runs out: the healthier one takes it), then shows who took it. The
/// first to two rounds wins the match; the winner panel offers a replay (a new match with the same
/// pair) and home. Both fighters are player fighters, tagged Player1 and Player2, and earn no
/// coins. The characters come from the players' turns on the character screen (VersusSetup). The
/// pause screen and leaving are the session's, with an interstitial on leaving.
class VersusManager final : public BattleSession {
public:
    VersusManager() : BattleSession({.onLeave = true}) {}

    static constexpr const char* SCENE_NAME = "Versus";
    /// Resource path of the HUD template.
    static constexpr const char* HUD_TEMPLATE = "UI/VersusHud";
    /// Round wins that take the match.
    static constexpr int ROUNDS_TO_WIN = 2;
    /// Hit points of both fighters at the start of every round.
    static constexpr float ROUND_HP = 100;
    /// Game seconds a round lasts before the time decides it.
    static constexpr float ROUND_SECONDS = 90;
    /// Real seconds the round's number shows, everything frozen, before the fight.
    static constexpr float INTRO_SECONDS = 1.5f;
    /// Game seconds the round's winner shows before the next round (or the winner panel).
    static constexpr float BANNER_SECONDS = 2.5f;
    /// Half the visible height (world units) before the first fight frames itself.
    static constexpr float START_CAMERA_SIZE = 9;
    /// The largest half-height (world units) the camera zooms out to: the whole arena, so both
    /// fighters stay in sight wherever the players fly.
    static constexpr float MAX_CAMERA_SIZE = 14.5f;

    /// How a round ended.
    struct Round {
        int winner;      ///< 0 player 1, 1 player 2, -1 a draw
        bool timeUp;     ///< decided by the time rather than by a fall
        double gameTime; ///< game seconds of fighting
    };

    /// Fills the stage; registered as the scene "Versus".
    static void build(Engine& engine);

    // The buttons and the back key are the session's pause, resume, back, replay (a new match with
    // the same two characters) and home (the pair is dropped).

    /// The session's back.
    void onBack() { back(); }

    /// The round being fought or last fought, from 1.
    [[nodiscard]] int round() const { return round_; }
    /// Rounds taken by player `side` (0 or 1).
    [[nodiscard]] int wins(int side) const { return wins_.at(static_cast<std::size_t>(side)); }
    [[nodiscard]] const std::vector<Round>& rounds() const { return rounds_; }
    /// The match's winner (0 or 1) once it is decided.
    [[nodiscard]] std::optional<int> winner() const { return winner_; }
    /// Player `side`'s fighter in the current round.
    [[nodiscard]] ManPlayer* fighter(int side) const;
    /// The round's number showing, its fight, its end showing, or the match decided.
    enum class Phase { Intro, Fight, RoundOver, MatchOver };
    [[nodiscard]] Phase phase() const { return phase_; }
    /// Game seconds left on the round's clock (all of them before the fight, none after it).
    [[nodiscard]] double secondsLeft() const;

    /// SCENE_NAME.
    [[nodiscard]] std::string sceneName() const override { return SCENE_NAME; }

protected:
    void awake() override;
    void start() override;
    void update() override;
    /// A decided match shows its winner panel instead.
    [[nodiscard]] bool pausable() const override { return !decided(); }
    /// The pair chosen on the character screen goes.
    void onLeave() override;

private:
    void startRound();
    void beginFight();
    void onManEntityDie(Man& man) override;
    void endRound(int winner, bool timeUp);
    void showWinner();
    void showWins() const;
    void publishFigures() const;
    void say(const std::string& text);
    [[nodiscard]] Text* text(const char* path) const;

    Ref<GameObject> hud_;
    std::array<const Character*, 2> characters_{};
    std::array<Ref<ManPlayer>, 2> fighters_;
    std::array<Ref<Autopilot>, 2> pilots_;
    std::array<Ref<VersusSeat>, 2> seats_; ///< each side's drag pad, but for a pilot's side
    std::array<int, 2> wins_{0, 0};
    std::array<int, 2> blows_{0, 0};
    std::array<float, 2> damage_{0, 0};
    std::vector<Round> rounds_;
    std::optional<int> winner_;
    int coinsAtStart_ = 0;
    int round_ = 0;
    Phase phase_ = Phase::Intro;
    double roundStart_ = 0;   ///< game seconds when the current round's fight began
    double stoppedLeft_ = 0;  ///< game seconds the round's clock had left when its fight ended
    int shownSeconds_ = -1;   ///< the round clock's reading on show
    bool fightBegun_ = false; ///< the first round's fight has begun (the camera frames from then)
};
