#pragma once

#include "engine/platform/AdService.h"

#include <string>
#include <vector>

/// An ad service for tests: records every call as a line ("init appkey", "showInterstitial", ...)
/// and shows nothing; the test raises the service's events itself.
class ScriptedAdService final : public AdService {
public:
    /// Every call so far, in order.
    std::vector<std::string> calls;
    /// What holdsTime answers: the test's stand-in for a full-screen ad on screen.
    bool holdingTime = false;

    void init(const std::string& appKey) override;
    void initRewardedVideo(const std::string& appKey) override;
    void loadInterstitial() override;
    void showInterstitial() override;
    using AdService::showRewardedVideo;
    /// Records "showRewardedVideo", or "showRewardedVideo unrewarded" for one that grants nothing.
    void showRewardedVideo(Reward reward) override;
    void loadBanner(BannerSize size, BannerPosition position) override;
    void hideBanner() override;
    void setPaused(bool paused) override;
    void shouldTrackNetworkState(bool track) override;
    [[nodiscard]] bool holdsTime() const override { return holdingTime; }

    /// Plays a whole rewarded video as a service would report it: ended when `watched`, then closed.
    void finishRewardedVideo(bool watched);
};
