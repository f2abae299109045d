#pragma once

#include "engine/core/Component.h"
#include "engine/core/Connection.h"
#include "engine/core/Object.h"

#include <string>

class CircleImage;
class GameObject;
class OneEndlessGameManager;

/// The relive offer of an endless run: a circle that empties over `CountDownTime` game seconds.
/// A rewarded video watched to its end in that time revives the player; when the circle runs out,
/// or the player declines, the offer goes and the result buttons take its place. It hears of a
/// finished video through the ad facade's callback lists, which name the requester of each video.
/// While the app is away from the foreground the circle stands still, so the offer is still open
/// when the player comes back.
///
/// Template fields (paths in the HUD tree): "circle", "btns", "manager" (the object carrying the
/// OneEndlessGameManager); "CountDownTime" a number of seconds.
class VideoTimeLimit final : public Component {
public:
    /// The requester text of the relive video; results for any other requester are ignored.
    static constexpr const char* RELIVE_FROM = "relive";
    /// Seconds the offer stays open when the scene sets none (or a value that is not positive).
    static constexpr float DEFAULT_COUNT_DOWN_TIME = 6;
    /// Game seconds from a closed video to the result buttons.
    static constexpr float CLOSE_DELAY = 0.1f;
    /// Routine of the emptying circle; the watch-video and decline actions stop it.
    static constexpr const char* COUNT_DOWN_ROUTINE = "countDown";
    /// Routine from a closed video to the buttons; a completed video stops it.
    static constexpr const char* RESULT_ROUTINE = "result";

    // Set in the scene.
    Ref<CircleImage> circle;                       ///< the emptying circle; fill = remaining share
    float CountDownTime = DEFAULT_COUNT_DOWN_TIME; ///< game seconds left; the countdown consumes it
    Ref<GameObject> btns;                          ///< the result buttons shown when the offer ends
    Ref<OneEndlessGameManager> manager;            ///< the battle flow that revives

    /// Watch-video button: the circle stands still while the video plays.
    void onVideo();
    /// Decline button: the offer goes and the result buttons show.
    void onDismiss();
    /// A rewarded video was watched to its end for `from`: revives when it was the relive video.
    void onReliveComplete(std::string from);
    /// A rewarded video was closed for `from`: when it was the relive video, the offer goes shortly.
    void onVideoClosed(std::string from);

protected:
    /// Listens to the ad facade's rewarded-video lists, when there is a facade.
    void awake() override;
    /// Each showing of the offer starts the circle.
    void onEnable() override;
    void readFields(const Fields& fields) override;
    void onApplicationPause(bool paused) override { away_ = paused; }

private:
    Routine countDown();
    Routine closing();
    void end();
    void setFill(float share);

    Connection onComplete_; ///< to AdsControl::onRewardVideoComplete
    Connection onClose_;    ///< to AdsControl::onRewardVideoClose
    bool away_ = false;     ///< the app is in the background
};
