#pragma once

#include "engine/core/Component.h"
#include "engine/core/Signal.h"

#include <string>
#include <vector>

/// An ad mediation service: started with an app key, it loads and shows interstitials, rewarded
/// videos and a banner when asked, and decides by itself whether a requested ad is shown. Its
/// end-of-ad events are raised on the main thread, during its own update, never inside a request.
///
/// It lives on an object kept across scenes, next to the ad manager that drives it.
class AdService : public Component {
public:
    enum class BannerSize { Standard }; ///< the common 320 x 50 phone banner
    enum class BannerPosition { Top, Bottom };

    /// What the service was asked for and what it showed in this run.
    struct Figures {
        std::string appKey; ///< the key of the latest start; empty before one
        int bannerRequests = 0;
        int bannersShown = 0;
        int interstitialRequests = 0;
        int interstitialsShown = 0;
        int rewardedVideoRequests = 0;
        int rewardedVideosShown = 0;
        /// A full-screen ad shown: what it was, when, and after how many battles.
        struct FullScreen {
            bool video = false;    ///< a rewarded video; else an interstitial
            double realTime = 0;   ///< seconds since the run started
            int battlesBefore = 0; ///< battles begun in the run before it showed
        };
        std::vector<FullScreen> fullScreenShown; ///< in the order they showed
        int battlesBegun = 0;
    };

    /// Starts the service with every ad unit.
    virtual void init(const std::string& appKey) = 0;
    /// Starts the service again, with the rewarded-video ad unit only.
    virtual void initRewardedVideo(const std::string& appKey) = 0;
    /// Loads an interstitial to show later.
    virtual void loadInterstitial() = 0;
    /// Shows the loaded interstitial, if the service sees fit; `interstitialClosed` follows its close.
    virtual void showInterstitial() = 0;
    /// Whether the game grants something for watching a rewarded video.
    enum class Reward {
        Follows, ///< something is granted for it
        Asked,   ///< the player asked for it, but nothing is granted for this one (a step towards a reward)
        None,    ///< nobody asked for it and nothing is granted
    };

    /// Shows a rewarded video; `rewardedVideoEnded` follows if it was watched to the end, then
    /// `rewardedVideoClosed`. One the player asked for (`Follows`, `Asked`) is always shown; one
    /// that grants nothing (`Reward::None`) is the service's to pace like an interstitial: it may
    /// show an interstitial in its place or nothing, and raises no rewarded-video event for it.
    virtual void showRewardedVideo(Reward reward) = 0;
    /// A rewarded video that grants something.
    void showRewardedVideo() { showRewardedVideo(Reward::Follows); }
    /// Loads a banner and shows it at `position`.
    virtual void loadBanner(BannerSize size, BannerPosition position) = 0;
    virtual void hideBanner() = 0;
    /// The app went to the background (true) or came back.
    virtual void setPaused(bool paused) = 0;
    /// Whether the service watches the network to reload ads when it comes back.
    virtual void shouldTrackNetworkState(bool track) = 0;

    /// Whether a full-screen ad is open and holds the game's time scale until it closes.
    [[nodiscard]] virtual bool holdsTime() const { return false; }

    [[nodiscard]] const Figures& figures() const { return figures_; }

    /// An interstitial was closed.
    Signal<> interstitialClosed;
    /// A rewarded video became available (true) or unavailable (false).
    Signal<bool> rewardedVideoAvailabilityChanged;
    /// A rewarded video was closed, watched to the end or not.
    Signal<> rewardedVideoClosed;
    /// A rewarded video was watched to its end.
    Signal<> rewardedVideoEnded;

protected:
    Figures figures_;
};
