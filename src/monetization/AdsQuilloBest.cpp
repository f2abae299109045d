#include "monetization/AdsQuilloBest.h"

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/UrlOpener.h"

void AdsQuilloBest::awake()
{
    if (instence && instence.get() != this) {
        Log::error("AdsQuilloBest: an ad manager is registered already; this one stays unregistered");
        return;
    }
    instence = this;
}

// No ad mediation service is attached yet: each request is only logged.

void AdsQuilloBest::LoadBanner()
{
    Log::info("AdsQuilloBest: banner requested");
}

void AdsQuilloBest::hideBanner()
{
    Log::info("AdsQuilloBest: banner hidden");
}

void AdsQuilloBest::Showinterstitialplay()
{
    Log::info("AdsQuilloBest: interstitial requested");
}

void AdsQuilloBest::Showrewarded()
{
    Showrewarded(std::string());
}

void AdsQuilloBest::Showrewarded(std::string requester)
{
    Log::info("AdsQuilloBest: rewarded video requested for \"" + requester + "\"");
}

void AdsQuilloBest::RateUsButton()
{
    UrlOpener::open(UrlRateUs);
    Preferences::current().setInt(std::string(RATED_US), 1);
}

void AdsQuilloBest::MoreGameButton()
{
    UrlOpener::open(UrlMoreGame);
}

void AdsQuilloBest::ExitButton()
{
    Application::quit();
}

void AdsQuilloBest::ShareClick()
{
    Log::info("AdsQuilloBest: share requested");
}

std::string AdsQuilloBest::getBetween(std::string_view strSource, std::string_view strStart,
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
