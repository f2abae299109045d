/*
 * Records ad calls as text lines in `calls` and keeps the app key and request counts in
 * `figures_`. The requests raise no event here; a test follows showRewardedVideo with
 * finishRewardedVideo to play out the video's end.
 */
#include "engine/platform/ScriptedAdService.h"

void ScriptedAdService::init(const std::string& appKey)
{
    // Shared with initRewardedVideo: the later call's key replaces the earlier one.
    figures_.appKey = appKey;
    calls.push_back("init " + appKey);
}

void ScriptedAdService::initRewardedVideo(const std::string& appKey)
{
    figures_.appKey = appKey;
    calls.push_back("initRewardedVideo " + appKey);
}

void ScriptedAdService::loadInterstitial()
{
    calls.emplace_back("loadInterstitial");
}

void ScriptedAdService::showInterstitial()
{
    ++figures_.interstitialRequests;
    calls.emplace_back("showInterstitial");
}

void ScriptedAdService::showRewardedVideo(Reward reward)
{
    ++figures_.rewardedVideoRequests;
    calls.emplace_back(reward == Reward::Follows ? "showRewardedVideo"
                       : reward == Reward::Asked ? "showRewardedVideo asked"
                                                 : "showRewardedVideo unrewarded");
}

void ScriptedAdService::loadBanner(BannerSize /*size*/, BannerPosition position)
{
    // The size is left out of the line, so banners of different sizes at one position record the
    // same text.
    ++figures_.bannerRequests;
    calls.emplace_back(position == BannerPosition::Top ? "loadBanner top" : "loadBanner bottom");
}

void ScriptedAdService::hideBanner()
{
    calls.emplace_back("hideBanner");
}

void ScriptedAdService::setPaused(bool paused)
{
    calls.emplace_back(paused ? "setPaused yes" : "setPaused no");
}

void ScriptedAdService::shouldTrackNetworkState(bool track)
{
    calls.emplace_back(track ? "shouldTrackNetworkState yes" : "shouldTrackNetworkState no");
}

void ScriptedAdService::finishRewardedVideo(bool watched)
{
    // Ended is raised before closed, so a closed handler can already know whether the video was
    // watched; an unwatched one raises closed alone.
    if (watched) {
        rewardedVideoEnded.raise();
    }
    rewardedVideoClosed.raise();
}
