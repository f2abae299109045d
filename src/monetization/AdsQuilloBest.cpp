#include "monetization/AdsQuilloBest.h"

#include "engine/core/Log.h"

void AdsQuilloBest::awake()
{
    if (instence && instence != this) {
        Log::error("AdsQuilloBest: an ad manager is registered already; this one stays unregistered");
        return;
    }
    instence = this;
}

void AdsQuilloBest::onDestroy()
{
    if (instence == this) {
        instence = nullptr;
    }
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
    Log::info("AdsQuilloBest: rewarded video requested");
}
