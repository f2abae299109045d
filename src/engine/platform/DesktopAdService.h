#pragma once

#include "engine/core/Object.h"
#include "engine/platform/AdPacing.h"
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
/// close button and "Play now"; a rewarded video with a progress bar that counts a few seconds of real
/// time and a close button that reads "Skip" until the video has run to its end. The mouse, a touch or
/// the back key (Escape) closes an ad.
///
/// It decides what is shown, by `AdPacing` (its numbers are there): an interstitial, or a rewarded
/// video that grants nothing (shown as an interstitial), waits for a quiet start, a gap after the last
/// full-screen ad and a few battles; a rewarded video that grants something is always shown, after any
/// that play before it. Every battle hides the banner as it begins, so a hidden banner counts a battle
/// and marks its scene as one where a battle is fought until another scene loads.
/// Events are raised during its update, in a real service's order: a video's end before its close.
///
/// Like a phone's ad, a full-screen ad stops the game: while one is open the time scale is held at 0,
/// and on its close the scale in force before it (or last set under it) comes back, headless too
/// (a pilot or a tape closes it there).
class DesktopAdService final : public AdService {
public:
    /// What a house ad shows.
    struct HouseAd {
        std::string title;   ///< "Play as Ronin"
        std::string line;    ///< one sentence under the title
        std::string picture; ///< a sprite path; empty: none
        /// What "Play now" does: takes the player to what the ad shows. Called once no battle is
        /// being fought; empty: "Play now" only closes the ad.
        std::function<void()> play;
    };

    /// Real seconds a rewarded video plays.
    static constexpr float VIDEO_SECONDS = 5;
    /// Real seconds between two checks that the banner still advertises something worth showing.
    static constexpr double BANNER_CHECK_EVERY = 0.5;

    /// Picks what an ad advertises, given how many ads were made before it; set by the game. Asked
    /// again for the banner's serial now and then, so that a banner whose fighter has been bought
    /// changes. Without it, a plain ad for the game.
    std::function<HouseAd(int serial)> houseAd;
    /// When full-screen ads may show; its constants unless a developer scene or a test changes them.
    AdPacing pacing;

    void init(const std::string& appKey) override;
    void initRewardedVideo(const std::string& appKey) override;
    void loadInterstitial() override;
    void showInterstitial() override;
    using AdService::showRewardedVideo;
    void showRewardedVideo(Reward reward) override;
    void loadBanner(BannerSize size, BannerPosition position) override;
    void hideBanner() override;
    void setPaused(bool paused) override;
    void shouldTrackNetworkState(bool track) override;
    [[nodiscard]] bool holdsTime() const override { return showing_ != Showing::Nothing; }

    [[nodiscard]] bool bannerVisible() const;
    [[nodiscard]] bool interstitialVisible() const;
    [[nodiscard]] bool rewardedVideoVisible() const;
    /// Seconds of the playing video watched so far.
    [[nodiscard]] float videoProgress() const { return watched_; }
    /// Closes the ad on screen, as its close button does.
    void closeAd();
    /// Closes the interstitial card and takes the player to what it shows, as its "Play now" does.
    void playNow();
    /// Whether a "Play now" waits for the battle in front to end.
    [[nodiscard]] bool playNowWaiting() const { return static_cast<bool>(playNow_); }
    /// The banner's title; empty while hidden.
    [[nodiscard]] std::string bannerTitle() const;
    /// The interstitial card's title; empty while closed.
    [[nodiscard]] std::string interstitialTitle() const;
    /// The line under the playing video ("Reward in 3 s"); empty while none plays.
    [[nodiscard]] std::string videoText() const;

protected:
    /// Builds the overlays, hidden.
    void awake() override;
    /// Plays the video, takes the back key, raises due events.
    void update() override;

private:
    enum class Showing { Nothing, Interstitial, RewardedVideo };

    [[nodiscard]] HouseAd nextAd();
    [[nodiscard]] HouseAd adFor(int serial) const;
    /// Opens an interstitial for a paced request, if the pacing and the loaded ad allow.
    void showPaced(AdPacing::Ad ad);
    void showBannerAd(const HouseAd& ad);
    /// Gives the banner another ad when the game no longer picks the one on it (its fighter bought).
    void checkBanner();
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
    bool interstitialReady_ = false;
    bool bannerWanted_ = false;
    bool paused_ = false;
    std::deque<bool> videosWaiting_; ///< asked for, not yet shown: whether each grants something
    bool videoGrants_ = false;       ///< whether the playing video grants something
    int adsMade_ = 0;
    int bannerSerial_ = -1;      ///< the serial of the banner's ad
    double bannerCheckedAt_ = 0; ///< real seconds
    HouseAd cardAd_;             ///< the interstitial card's ad
    std::function<void()> playNow_;
    std::string battleScene_; ///< the scene that last hid the banner: a battle's
    Showing showing_ = Showing::Nothing;
    float watched_ = 0; ///< real seconds of the playing video
    std::deque<std::function<void()>> due_;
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
