#pragma once

#include "battle/BattleSession.h"
#include "battle/GaintManGenManager.h"
#include "battle/LevelConfig.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class GameObject;
class Image;
class Man;
class Sprite;
class Text;

/// Runs one level battle from start to result: the first-battle guide, the count of fallen
/// enemies, victory or defeat 2 s (game time) after the deciding death, stars and unlocking, the
/// result screen and the buttons that leave it, with music, click sounds and ads on the way; the
/// pause screen and leaving are the session's, with an interstitial on each. Lives in the level
/// battle scene beside GaintManGenManager, whose fighters the level scene hands it with the level.
///
/// Template fields (paths in the HUD tree unless said): the session's, "successBtns", "failBtns",
/// "userGuide", "countDown", "resultImg", "star1".."star3",
/// "starTxt1".."starTxt3"; pictures by resource path: "resultTitleWin",
/// "resultTitleFail", "starFail"; "starTxtColorFail" a colour.
class GaintGameManager final : public BattleSession {
public:
    GaintGameManager() : BattleSession({.onPause = true, .onLeave = true}) {}

    /// Text before the time mission's seconds.
    static constexpr const char* MISSION_TIME_PREFIX = "Win within ";
    /// Text after the time mission's seconds.
    static constexpr const char* MISSION_TIME_SUFFIX = " s";
    /// Text after the health mission's percentage.
    static constexpr const char* MISSION_HP_SUFFIX = "% health";
    /// Text before the health mission's percentage.
    static constexpr const char* MISSION_HP_PREFIX = "Keep more than ";

    /// How the battle ended, as far as it has.
    enum class Result { None, Win, Fail };

    // Set in the scene.
    Ref<GameObject> successBtns; ///< result buttons after a victory with a next level
    Ref<GameObject> failBtns;    ///< result buttons after a defeat or the last level's victory
    Ref<GameObject> userGuide;   ///< first-battle guide overlay
    Ref<GameObject> countDown;   ///< the countdown; showing it starts it
    Ref<Image> resultImg;        ///< result title
    std::shared_ptr<const Sprite> resultTitleWin;  ///< title picture of a victory
    std::shared_ptr<const Sprite> resultTitleFail; ///< title picture of a defeat
    Ref<Image> star1;   ///< star slot of the victory itself; its picture is the earned look
    Ref<Image> star2;   ///< star slot of the time mission
    Ref<Image> star3;   ///< star slot of the health mission
    Ref<Text> starTxt1; ///< condition of star 1 (fixed in the scene)
    Ref<Text> starTxt2; ///< condition of star 2
    Ref<Text> starTxt3; ///< condition of star 3
    Color starTxtColorFail{0.55f, 0.57f, 0.62f, 1}; ///< text colour of a missed condition
    std::shared_ptr<const Sprite> starFail;         ///< picture of a missed star

    // Set at run time.
    int enemyCount = 0;      ///< enemies on the stage: those of the level that could be spawned
    int killCount = 0;       ///< enemies fallen so far
    int level = 0;           ///< the stored current level, clamped into the table
    LevelConfig levelConfig; ///< the level's record (clamped)

    /// Takes over the battle the level scene set up: `level` as stored (not clamped), its record
    /// and the fighters spawned for it. Called once, right after creation. A battle short of a
    /// player or of every enemy cannot be fought, so it is decided at once (logged as an error).
    void begin(int storedLevel, const LevelConfig& config, const GaintManGenManager::Fighters& fighters);

    /// Counts a fallen enemy or notes the player's fall; the first deciding death schedules the result.
    void onManEntityDie(Man& man) override;
    /// The victory: result screen, stars, unlock and stored stars.
    void win();
    /// The defeat: result screen with every star missed; stores nothing.
    void fail();

    // Screen actions, bound to buttons by the scene, besides the session's pause (also on leaving
    // the foreground, unless the battle is decided), resume, back (pauses until the result shows)
    // and home.

    /// Level list button; `fromPause` changes nothing.
    void selectLevel(bool fromPause);
    /// Character button.
    void onSelectCharacter();
    /// Retry button: the level battle again; `fromPause` changes nothing.
    void replay(bool fromPause);
    /// Next-level button.
    void nextLevel();
    /// A tap on the guide overlay: hides it and starts the countdown.
    void onUserGuideFinish();

    /// How the battle ended so far.
    [[nodiscard]] Result result() const { return result_; }
    /// Stars the victory earned (0 before a victory and after a defeat).
    [[nodiscard]] int stars() const { return stars_; }

    /// OneLevelMode::getSceneName().
    [[nodiscard]] std::string sceneName() const override;
    /// The first-battle guide while it shows.
    [[nodiscard]] GameObject* guide() const override;

protected:
    /// Keeps the run report's figures current.
    void lateUpdate() override;
    void readFields(const Fields& fields) override;
    /// Until the result shows: the deciding death's 2 s can still be paused.
    [[nodiscard]] bool backPauses() const override { return result_ == Result::None; }

private:
    void showResultPanel(bool won);
    void fillMissionTexts();
    void missStar(Image* star, Text* text);
    void publishFigures();

    Ref<ManPlayer> player_; ///< the player's fighter, as spawned
    Result result_ = Result::None;
    int stars_ = 0;
    float playerHP_ = 0;
    float playerHPBase_ = 0;
    /// What publishFigures last put in the run report; the report is written again only on a change.
    struct Figures {
        int level;
        Result result;
        int stars;
        int timeCount;
        int kills;
        float playerHP;
        float playerHPBase;
        bool operator==(const Figures&) const = default;
    };
    std::optional<Figures> published_;
};
