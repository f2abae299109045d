#pragma once

#include "battle/BattleSession.h"
#include "engine/core/Object.h"

#include <optional>
#include <string>

class GameObject;
class Man;
class ManPlayer;
class OneEndlessManGenManager;
class Text;

/// Runs an endless run: counts the enemies that fall, ends the run 2 s (game time) after the
/// player's fighter falls, shows the result screen with the kill count as the score, offers one
/// revival per run (VideoTimeLimit) and carries it out; the pause screen and the buttons that
/// leave the battle are the session's. Shows no interstitials and stores no result. Sits beside
/// OneEndlessManGenManager.
///
/// Template fields (paths in the HUD tree): the session's, "relive", "btns", "killCountTxt",
/// "score".
class OneEndlessGameManager final : public BattleSession {
public:
    OneEndlessGameManager() : BattleSession({}) { lastScaleTime = 0; }

    /// Text before the kill count on the result screen.
    static constexpr const char* SCORE_PREFIX = "SCORE ";
    /// Analytics event of a finished run, and the key of its kill count.
    static constexpr const char* RUN_END_EVENT = "endless_run_end";
    static constexpr const char* RUN_END_KILLS = "kills";

    // Set in the scene.
    // resultPanel carries the relive offer and the result buttons.
    Ref<GameObject> relive; ///< the relive offer
    Ref<GameObject> btns;   ///< the result buttons
    Ref<Text> killCountTxt; ///< kill count shown during the run
    Ref<Text> score;        ///< the score line of the result screen

    // Set at run time.
    int killCount = 0;   ///< enemies fallen in this run
    int reliveCount = 0; ///< revivals used in this run

    /// Counts a fallen enemy, or schedules the end of the run when the player fell.
    void onManEntityDie(Man& man) override;
    /// The end of the run: result screen with the score, and the relive offer or the buttons.
    void fail();
    /// The revival, after a relive video watched to its end: a new player fighter, the fight goes on.
    void resurrection();

    // Screen actions, bound to buttons by the scene, besides the session's pause (also on leaving
    // the foreground, while the fight is on), resume, back (pauses while the fight is on) and home.

    /// Character button.
    void onSelectCharacter();
    /// Retry button: a new run; `fromPause` changes nothing.
    void replay(bool fromPause);

    /// The run is over for good: the result buttons show.
    [[nodiscard]] bool runOver() const;
    /// The fight is on: no fall is pending and the result panel (relive offer, score) is hidden.
    [[nodiscard]] bool fighting() const { return !decided(); }

    /// Constants::Scene::SCENE_BATTLE_ONE_ENDLESS.
    [[nodiscard]] std::string sceneName() const override;
    /// The relive offer while it shows.
    [[nodiscard]] GameObject* offer() const override;
    /// The run goes on behind the relive offer.
    [[nodiscard]] bool endsAtResult() const override { return false; }
    /// runOver().
    [[nodiscard]] bool over() const override { return runOver(); }
    /// The current player fighter.
    [[nodiscard]] ManPlayer* playerFighter() const override;

protected:
    void awake() override;
    /// Keeps the run report's figures current; reports the finished run once it is over.
    void lateUpdate() override;
    void readFields(const Fields& fields) override;

private:
    void publishFigures() const;
    void logRunEnd();

    Ref<OneEndlessManGenManager> gen_;
    int deaths_ = 0;            ///< falls of the player in this run
    bool runEndLogged_ = false; ///< the finished run went to analytics
    /// What publishFigures last put in the run report; the report is written again only on a change.
    struct Figures {
        int kills;
        int enemiesCreated;
        int revivals;
        float playerHP;
        int deaths;
        bool runOver;
        int timeCount;
        bool operator==(const Figures&) const = default;
    };
    mutable std::optional<Figures> published_;
};
