#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "services/EventSubscription.h"

#include <optional>
#include <string_view>

class GameObject;
class Man;
class OneEndlessManGenManager;
class Text;
class TimeCount;

/// Runs an endless run: counts the enemies that fall, ends the run 2 s (game time) after the
/// player's fighter falls, shows the result screen with the kill count as the score, offers one
/// revival per run (VideoTimeLimit) and carries it out, and handles the pause screen and the
/// buttons that leave the battle. Shows no interstitials and stores no result. Sits beside
/// OneEndlessManGenManager.
///
/// Template fields (paths in the HUD tree): "resultPanel", "pausePanel", "relive", "btns",
/// "killCountTxt", "coins", "score", "timeCount".
class OneEndlessGameManager final : public Component {
public:
    /// Game seconds from the player's fall to the result screen.
    static constexpr float RESULT_DELAY = 2;
    /// Text before the kill count on the result screen.
    static constexpr const char* SCORE_PREFIX = "SCORE ";
    /// Analytics event of a finished run, and the key of its kill count.
    static constexpr const char* RUN_END_EVENT = "endless_run_end";
    static constexpr const char* RUN_END_KILLS = "kills";

    // Set in the scene.
    Ref<GameObject> resultPanel; ///< result screen; carries the relive offer and the result buttons
    Ref<GameObject> pausePanel;  ///< pause screen
    Ref<GameObject> relive;      ///< the relive offer
    Ref<GameObject> btns;        ///< the result buttons
    Ref<Text> killCountTxt;      ///< kill count shown during the run
    Ref<Text> coins;             ///< the coin balance
    Ref<Text> score;             ///< the score line of the result screen
    Ref<TimeCount> timeCount;    ///< the run's clock; optional

    // Set at run time.
    float lastScaleTime = 0; ///< time scale in force when the pause screen opened
    int killCount = 0;       ///< enemies fallen in this run
    int reliveCount = 0;     ///< revivals used in this run

    /// Coin text := the stored coin total.
    void onCoinUpdate();
    /// Counts a fallen enemy, or schedules the end of the run when the player fell.
    void onManEntityDie(Man& man);
    /// The end of the run: result screen with the score, and the relive offer or the buttons.
    void fail();
    /// The revival, after a relive video watched to its end: a new player fighter, the fight goes on.
    void resurrection();

    // Screen actions, bound to buttons by the scene.

    /// Pause button: freezes the battle and shows the pause screen. Leaving the foreground opens
    /// it too, unless a fall is pending or the result panel shows.
    void pause();
    /// Continue button: hides the pause screen and restores the time scale in force before.
    void resume();
    /// Back key: pauses a run in progress and, on the pause screen, continues it.
    void back();
    /// Home button.
    void home();
    /// Character button.
    void onSelectCharacter();
    /// Retry button: a new run; `fromPause` changes nothing.
    void replay(bool fromPause);

    /// The run is over for good: the result buttons show.
    [[nodiscard]] bool runOver() const;
    /// The fight is on: no fall is pending and the result panel (relive offer, score) is hidden.
    [[nodiscard]] bool fighting() const;

protected:
    void awake() override;
    void start() override;
    /// Keeps the run report's figures current; reports the finished run once it is over.
    void lateUpdate() override;
    void onDestroy() override;
    void readFields(const Fields& fields) override;

private:
    /// Freezes the battle under the pause screen; false if it is open already.
    bool openPausePanel();
    void leaveTo(std::string_view scene);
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
    EventSubscription dieSubscription_;
    EventSubscription coinSubscription_;
};
