#pragma once

#include "engine/core/Component.h"
#include "engine/core/Signal.h"

#include <cstdint>
#include <string>

/// Places from which a rewarded video is requested.
enum class VideoFrom : std::int32_t {
    Mission = 0,
    Hint = 1,
    WinPromote = 2,
    IntervalDouble = 3,
    Shop = 4,
    ModeFreeTrail = 5,
    FREE_COIN = 6,
};

/// Places from which an interstitial is requested.
enum class InterstitialFrom : std::int32_t {
    levelFinish = 0,
    wakeup = 1,
    reset = 2,
};

/// Where the results of ad playback meet: components that react to the end of an ad subscribe to
/// these lists through `Instance`. The ad manager (`AdsQuilloBest`) raises them; the text of the two
/// rewarded-video lists names the requester given to `AdsQuilloBest::Showrewarded`, so each
/// subscriber acts only on its own videos.
///
///     connection = facade->onRewardVideoComplete.connect([this](const std::string& from) { ... });
///
/// Keep the connection as a field: it unsubscribes when its owner dies.
class AdsControl final : public Component {
public:
    /// An interstitial was closed.
    Signal<> onInterstitialClosed;
    /// A rewarded video has become ready to show.
    Signal<> onRewardVideoLoaded;
    /// A rewarded video was closed, watched or not; the text names its requester.
    Signal<std::string> onRewardVideoClose;
    /// A rewarded video was watched to its end; the text names its requester.
    Signal<std::string> onRewardVideoComplete;

    /// The run's registered facade; null until one is created, and again once it is destroyed.
    [[nodiscard]] static AdsControl* Instance();

protected:
    /// Registers this facade, unless a live one is registered already (that one stays).
    void awake() override;
};
