#pragma once

#include "engine/core/Component.h"
#include "engine/core/Connection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/platform/WebRequest.h"
#include "services/Data.h"

#include <deque>
#include <string>
#include <string_view>

class AdService;
class ShareSheet;

/// The ad manager: fetches the remote start-up document from `url`, cuts its six values out of it,
/// starts the ad mediation service with the app key, preloads an interstitial and loads the banner.
/// The screens reach it through `Instence` to ask for ads between scenes; buttons in the scenes call
/// its rate-us, more-games, share and exit operations. Whether a requested ad is shown is the ad
/// service's decision; nothing here returns a result.
///
/// It drives the `AdService` and opens the `ShareSheet` found on its own object (else anywhere in the
/// running scenes); without a service, requests are only logged. One ad manager at a time: a second
/// one made while the first lives is refused and stays unregistered.
class AdsQuilloBest final : public Component {
public:
    /// The start and end marker around one value of the remote document.
    struct Markers {
        std::string_view start;
        std::string_view end;
    };
    static constexpr Markers APP_KEY_MARKERS{"<appkey>", "</appkey>"};
    static constexpr Markers MORE_GAME_MARKERS{"<moregames>", "</moregames>"};
    static constexpr Markers SHARE_TEXT_MARKERS{"<sharetext>", "</sharetext>"};
    static constexpr Markers RATE_US_MARKERS{"<rateus>", "</rateus>"};
    static constexpr Markers FEEDBACK_MARKERS{"<feedback>", "</feedback>"};
    static constexpr Markers SUSPEND_MARKERS{"<suspend>", "</suspend>"};

    /// The one value that turns a remote switch on (exact, case-sensitive).
    static constexpr std::string_view REMOTE_SWITCH_ON = "on";
    /// Stands for a value missing from the remote document; never equal to `REMOTE_SWITCH_ON`.
    static constexpr std::string_view FALLBACK = "none";

    // Preference keys, stored through `Data`.
    /// Integer, 1 once the player used the rate-us button.
    static constexpr std::string_view RATED_US = Data::RATED_US;
    /// Text, the suspend switch of the last start-up's remote document.
    static constexpr std::string_view SUSPEND_STATE = Data::SUSPEND_STATE;
    /// Integer, raised by 2 each time a rewarded video is watched to its end.
    static constexpr std::string_view VIDEO_ENDED_COUNT = Data::VIDEO_ENDED_COUNT;
    /// Text, the address of the remote document (`--ads-url`); absent: none.
    static constexpr std::string_view URL_SETTING = Data::ADS_URL;

    /// Address of the remote document.
    std::string url;
    /// App key the ad mediation service is started with (remote value 1).
    std::string AppKey;
    /// Link of the more-games button (remote value 2).
    std::string UrlMoreGame;
    /// Link of the rate-us button (remote value 4).
    std::string UrlRateUs;
    /// Feedback-panel switch (remote value 5).
    std::string Isfreed;
    /// Suspend switch (remote value 6).
    std::string IsIsuspend;
    /// Subject line of the share sheet.
    std::string Subject;
    /// Text of the share sheet (remote value 3).
    std::string Body;
    /// The panel that asks the player to rate the game; optional.
    Ref<GameObject> Panelfeedpack;
    /// Time-outs and size cap of the document's fetch.
    WebRequest::Limits fetchLimits;

    /// The run's registered ad manager; null while none exists.
    [[nodiscard]] static AdsQuilloBest* Instence();

    /// Asks the ad service to load and show a banner of the standard size at the top of the screen.
    void LoadBanner();
    /// Asks the ad service to hide the banner.
    void hideBanner();
    /// Asks the ad service to show an interstitial.
    void Showinterstitialplay();
    /// Asks the ad service to show a rewarded video on nobody's behalf (the requester text is empty):
    /// it grants nothing, so the service paces it like an interstitial.
    void Showrewarded();
    /// Asks the ad service to show a rewarded video for `requester`: when it ends, the facade
    /// (`AdsControl`) raises `onRewardVideoComplete` if it was watched to the end, then
    /// `onRewardVideoClose`, both with `requester`. A named video is one the game rewards: the
    /// service always plays it. `grants` false: the player asked for it, but nothing is granted for
    /// this one (a step towards a reward): it still always plays, and promises no reward. An empty
    /// `requester` is `Showrewarded()`.
    void Showrewarded(std::string requester, bool grants = true);
    /// Opens `UrlRateUs` (the game's own rate-us page while the document gives no link), then
    /// remembers that the player rated the game.
    void RateUsButton();
    /// Opens `UrlMoreGame` (the game's own more-games page while the document gives no link).
    void MoreGameButton();
    /// Quits the game.
    void ExitButton();
    /// Opens the share sheet with `Subject` and `Body` (the game's own share text while the document
    /// gives none) at the end of this frame.
    void ShareClick();

    /// The text between the first `strStart` and the first `strEnd` after it; `FALLBACK` when either
    /// marker is missing, or when `strEnd` occurs only before the first `strStart`.
    /// Pure text work, kept here so the fuzz build reaches it without the engine.
    [[nodiscard]] static std::string getBetween(std::string_view strSource, std::string_view strStart,
                                                std::string_view strEnd)
    {
        const std::size_t startMarker = strSource.find(strStart);
        if (startMarker == std::string_view::npos) {
            return std::string(FALLBACK);
        }
        const std::size_t start = startMarker + strStart.size();
        const std::size_t end = strSource.find(strEnd, start);
        if (end == std::string_view::npos) {
            return std::string(FALLBACK);
        }
        return std::string(strSource.substr(start, end - start));
    }

protected:
    /// Registers this manager, unless a live one is registered already, and finds its services.
    void awake() override;
    /// Starts the fetch routine and logs whether the player rated the game.
    void start() override;
    /// Passes the pause state on to the ad service.
    void onApplicationPause(bool paused) override;

private:
    /// Fetches the remote document, cuts its values and starts the ad service.
    Routine geting();
    /// Opens the share sheet once this frame has been drawn.
    Routine StartShare();
    /// Takes the six values out of `data` and acts on the two switches.
    void applyDocument();
    void subscribeToService();

    void InterstitialAdClosedEvent();
    void RewardedVideoAvailabilityChangedEvent(bool available);
    void RewardedVideoAdClosedEvent();
    void RewardedVideoAdEndedEvent();

    std::string data;
    Ref<AdService> service_;
    Ref<ShareSheet> shareSheet_;
    /// Who asked for each rewarded video not yet closed, oldest first.
    std::deque<std::string> requesters_;
    Connection interstitialClosed_;
    Connection availabilityChanged_;
    Connection rewardedClosed_;
    Connection rewardedEnded_;
};
