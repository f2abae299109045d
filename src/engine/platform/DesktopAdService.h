#pragma once

#include "engine/core/Object.h"
#include "engine/platform/AdService.h"

#include <deque>
#include <functional>
#include <string>

class Button;
class GameObject;
class Image;
class Text;

/// The ad service of desktop builds, shown in the game's own UI: "house ads" made from the game's
/// content. A banner strip at the top of the screen; an interstitial card over a dimmed screen with a
/// close button; a rewarded video with a progress bar that counts a few seconds of real time and a
/// close button that reads "Skip" until the video has run to its end. The mouse, a touch or the back
/// key (Escape) closes an ad.
///
/// It decides what is shown: interstitials wait for a quiet start and a gap between two (values
/// below), a rewarded video the player asked for is always shown, after any that play before it.
/// Events are raised during its update, in a real service's order: a video's end before its close.
///
/// Like a phone's ad, a full-screen ad stops the game: while one is open the time scale is held at 0,
/// and on its close the scale in force before it (or last set under it) comes back. Headless runs,
/// where nobody can close an ad, are not stopped.
class DesktopAdService final : public AdService {
public:
    /// What a house ad shows.
    struct HouseAd {
        std::string title;   ///< "Play as Ronin"
        std::string line;    ///< one sentence under the title
        std::string picture; ///< a sprite path; empty: none
    };

    /// Real seconds after the service started before its first interstitial.
    static constexpr double FIRST_INTERSTITIAL_AFTER = 120;
    /// Real seconds between the close of one interstitial and the next.
    static constexpr double INTERSTITIAL_GAP = 90;
    /// Real seconds a rewarded video plays.
    static constexpr float VIDEO_SECONDS = 5;

    /// Picks what an ad advertises, given how many ads were made before it; set by the game. Without
    /// it, a plain ad for the game.
    std::function<HouseAd(int serial)> houseAd;
    /// Pacing of interstitials, real seconds; the constants above unless a developer scene changes them.
    double firstInterstitialAfter = FIRST_INTERSTITIAL_AFTER;
    double interstitialGap = INTERSTITIAL_GAP;

    void init(const std::string& appKey) override;
    void initRewardedVideo(const std::string& appKey) override;
    void loadInterstitial() override;
    void showInterstitial() override;
    void showRewardedVideo() override;
    void loadBanner(BannerSize size, BannerPosition position) override;
    void hideBanner() override;
    void setPaused(bool paused) override;
    void shouldTrackNetworkState(bool track) override;
    [[nodiscard]] bool holdsTime() const override { return showing_ != Showing::Nothing && stopsGame_; }

    [[nodiscard]] bool bannerVisible() const;
    [[nodiscard]] bool interstitialVisible() const;
    [[nodiscard]] bool rewardedVideoVisible() const;
    /// Seconds of the playing video watched so far.
    [[nodiscard]] float videoProgress() const { return watched_; }
    /// Closes the ad on screen, as its close button does.
    void closeAd();

protected:
    /// Builds the overlays, hidden.
    void awake() override;
    /// Plays the video, takes the back key, raises due events.
    void update() override;

private:
    enum class Showing { Nothing, Interstitial, RewardedVideo };

    [[nodiscard]] HouseAd nextAd();
    void buildBanner(GameObject* canvas);
    void buildInterstitial(GameObject* canvas);
    void buildRewardedVideo(GameObject* canvas);
    void openInterstitial();
    void openRewardedVideo();
    void refreshVideo();
    /// Holds the time scale at 0 while a full-screen ad is open.
    void holdTime();
    /// Raises `event` during the next update.
    void later(std::function<void()> event);

    bool started_ = false;
    double startedAt_ = 0;                 ///< real seconds
    double lastInterstitialClosed_ = -1e9; ///< real seconds
    bool interstitialReady_ = false;
    bool bannerWanted_ = false;
    bool paused_ = false;
    int videosWaiting_ = 0; ///< asked for, not yet shown
    int adsMade_ = 0;
    Showing showing_ = Showing::Nothing;
    float watched_ = 0; ///< real seconds of the playing video
    std::deque<std::function<void()>> due_;
    bool stopsGame_ = true;
    float heldScale_ = 1; ///< the time scale to bring back when the open ad closes

    // The overlays, children of this object.
    Ref<GameObject> banner_;
    Ref<Text> bannerTitle_;
    Ref<Text> bannerText_;
    Ref<GameObject> interstitial_;
    Ref<Image> interstitialPicture_;
    Ref<Text> interstitialTitle_;
    Ref<Text> interstitialLine_;
    Ref<GameObject> video_;
    Ref<Image> videoFill_;
    Ref<Image> videoRunner_;
    Ref<Text> videoLabel_;
    Ref<Text> videoClose_;
    Ref<Image> videoCloseBack_;
};
