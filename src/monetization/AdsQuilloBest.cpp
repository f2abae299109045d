/*
 * Runs ads, rating, links and sharing with settings cut from a text document fetched at start-up.
 * awake() registers one manager and finds its services; start() then launches geting(), which
 * applies the document before it initialises the ad service, because the app key comes from that
 * text. Service events are passed on to the AdsControl facade, and a queue of requesters lets the
 * rewarded-video events name who asked. Without an ad service, ad requests do nothing beyond
 * logging.
 */
#include "monetization/AdsQuilloBest.h"

#include "engine/core/Context.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/AdService.h"
#include "engine/platform/Application.h"
#include "engine/platform/ShareSheet.h"
#include "engine/platform/WebRequest.h"
#include "monetization/AdsControl.h"
#include "monetization/GameLinks.h"
#include "services/Data.h"

#include <climits>
#include <optional>
#include <string>

namespace {

/// The component of type T on `object`, else the first one in the running scenes.
template <class T> T* nearest(GameObject& object, Engine& engine)
{
    T* own = object.getComponent<T>();
    return own ? own : engine.findObjectOfType<T>();
}

/// The run's registered ad manager.
struct Registered {
    Ref<AdsQuilloBest> instence;
};

Ref<AdsQuilloBest>& registered()
{
    return Context::current().get<Registered>().instence;
}
} // namespace

AdsQuilloBest* AdsQuilloBest::Instence()
{
    Context* context = Context::currentOrNull();
    return context ? context->get<Registered>().instence.get() : nullptr;
}

void AdsQuilloBest::awake()
{
    Ref<AdsQuilloBest>& instence = registered();
    // A refused manager returns before its services are looked up, so its ad calls find no service
    // and do nothing.
    if (instence && instence.get() != this) {
        Log::error("AdsQuilloBest: an ad manager is registered already; this one stays unregistered");
        return;
    }
    instence = this;
    service_ = nearest<AdService>(gameObject(), engine());
    shareSheet_ = nearest<ShareSheet>(gameObject(), engine());
    if (!service_) {
        Log::warning("AdsQuilloBest: no ad service; ad requests are only logged");
    }
}

void AdsQuilloBest::start()
{
    // Keeps a second manager from fetching the document and initialising the ad service again.
    if (registered().get() != this) {
        return; // refused at creation
    }
    startRoutine("geting", geting());
    Log::info("AdsQuilloBest: rated us = " + std::to_string(Data::getRatedUs()));
}

void AdsQuilloBest::onApplicationPause(bool paused)
{
    if (service_) {
        service_->setPaused(paused);
    }
}

Routine AdsQuilloBest::geting()
{
    {
        // The inner block ends the request's life as soon as its text has been taken, before the
        // document is applied.
        const WebRequest request(url, fetchLimits);
        while (!request.isDone()) {
            co_await WaitForNextFrame{};
        }
        if (url.empty()) {
            Log::info(
                "AdsQuilloBest: no start-up document address is set (--ads-url); every value falls back");
        } else if (request.failed()) {
            Log::warning("AdsQuilloBest: the start-up document could not be fetched (" + request.error() +
                         "); values missing from what arrived fall back");
        }
        // Taken even after a failure, so the values that did arrive are still used.
        data = request.text();
    }
    applyDocument();
    if (!service_) {
        co_return;
    }
    // Cannot come earlier: AppKey is filled by applyDocument().
    service_->init(AppKey);
    service_->loadInterstitial();
    subscribeToService();
    service_->shouldTrackNetworkState(true);
    LoadBanner();
}

void AdsQuilloBest::applyDocument()
{
    AppKey = getBetween(data, APP_KEY_MARKERS.start, APP_KEY_MARKERS.end);
    UrlMoreGame = getBetween(data, MORE_GAME_MARKERS.start, MORE_GAME_MARKERS.end);
    Body = getBetween(data, SHARE_TEXT_MARKERS.start, SHARE_TEXT_MARKERS.end);
    UrlRateUs = getBetween(data, RATE_US_MARKERS.start, RATE_US_MARKERS.end);
    Isfreed = getBetween(data, FEEDBACK_MARKERS.start, FEEDBACK_MARKERS.end);
    IsIsuspend = getBetween(data, SUSPEND_MARKERS.start, SUSPEND_MARKERS.end);
    Data::saveSuspendState(IsIsuspend);
    // The panel shows only while the document switches it on and no rating is recorded.
    // RateUsButton() records one, so the panel stays hidden on later starts.
    if (Panelfeedpack) {
        const bool rated = Data::getRatedUs() == 1;
        Panelfeedpack->setActive(Isfreed == REMOTE_SWITCH_ON && !rated);
    }
}

void AdsQuilloBest::subscribeToService()
{
    // The handlers capture this, so the connections are kept in fields, which end the
    // subscriptions when this object dies.
    interstitialClosed_ = service_->interstitialClosed.connect([this] { InterstitialAdClosedEvent(); });
    availabilityChanged_ = service_->rewardedVideoAvailabilityChanged.connect(
        [this](bool available) { RewardedVideoAvailabilityChangedEvent(available); });
    rewardedClosed_ = service_->rewardedVideoClosed.connect([this] { RewardedVideoAdClosedEvent(); });
    rewardedEnded_ = service_->rewardedVideoEnded.connect([this] { RewardedVideoAdEndedEvent(); });
}

void AdsQuilloBest::InterstitialAdClosedEvent()
{
    // Requests the next interstitial straight away, before subscribers hear that this one closed.
    service_->loadInterstitial();
    if (AdsControl* facade = AdsControl::Instance()) {
        facade->onInterstitialClosed.raise();
    }
}

void AdsQuilloBest::RewardedVideoAvailabilityChangedEvent(bool available)
{
    AdsControl* facade = AdsControl::Instance();
    // Only a change to available is passed on; losing availability raises nothing.
    if (available && facade) {
        facade->onRewardVideoLoaded.raise();
    }
}

void AdsQuilloBest::RewardedVideoAdClosedEvent()
{
    service_->initRewardedVideo(AppKey);
    service_->shouldTrackNetworkState(true);
    // The name is copied and removed before the signal is raised, so a subscriber that requests
    // another video from its handler does not disturb this one. An empty queue yields an empty
    // name.
    const std::string requester = requesters_.empty() ? std::string() : requesters_.front();
    if (!requesters_.empty()) {
        requesters_.pop_front();
    }
    if (AdsControl* facade = AdsControl::Instance()) {
        facade->onRewardVideoClose.raise(requester);
    }
}

void AdsQuilloBest::RewardedVideoAdEndedEvent()
{
    // Each finished video adds 2, so a stored 4 becomes 6. The test against INT_MAX - 2 keeps that
    // addition from overflowing.
    const std::optional<int> count = Data::getVideoEndedCount();
    if (!count) {
        Log::error("AdsQuilloBest: the stored video count cannot be read; it is left as it is");
    } else if (*count > INT_MAX - 2) {
        Log::warning("AdsQuilloBest: the stored video count is at its largest; it stays");
    } else {
        Data::saveVideoEndedCount(*count + 2);
    }
    if (AdsControl* facade = AdsControl::Instance()) {
        // Reads the front name without removing it; the close event removes it, so an end followed
        // by its close reports the same requester.
        facade->onRewardVideoComplete.raise(requesters_.empty() ? std::string() : requesters_.front());
    }
}

void AdsQuilloBest::LoadBanner()
{
    Log::info("AdsQuilloBest: banner requested");
    if (service_) {
        service_->loadBanner(AdService::BannerSize::Standard, AdService::BannerPosition::Top);
    }
}

void AdsQuilloBest::hideBanner()
{
    if (service_) {
        service_->hideBanner();
    }
}

void AdsQuilloBest::Showinterstitialplay()
{
    Log::info("AdsQuilloBest: interstitial requested");
    if (service_) {
        service_->showInterstitial();
    }
}

void AdsQuilloBest::Showrewarded()
{
    Showrewarded(std::string());
}

void AdsQuilloBest::Showrewarded(std::string requester, bool grants)
{
    Log::info("AdsQuilloBest: rewarded video requested" +
              (requester.empty() ? std::string() : " for \"" + requester + "\""));
    if (!service_) {
        return;
    }
    // Nobody waits on an unnamed video's end, so it grants nothing: the service paces it.
    if (requester.empty()) {
        service_->showRewardedVideo(AdService::Reward::None);
        return;
    }
    // Queued before the call, so an event raised while showing already finds its name. Names leave
    // in request order: after "Shop" and then "Hint", the first close reports "Shop".
    requesters_.push_back(std::move(requester));
    service_->showRewardedVideo(grants ? AdService::Reward::Follows : AdService::Reward::Asked);
}

void AdsQuilloBest::RateUsButton()
{
    GameLinks::open(GameLinks::linkOr(UrlRateUs, GameLinks::RATE_US));
    // Recorded on the button press itself, whatever the player then does on the opened page.
    Data::saveRatedUs();
}

void AdsQuilloBest::MoreGameButton()
{
    GameLinks::open(GameLinks::linkOr(UrlMoreGame, GameLinks::MORE_GAMES));
}

void AdsQuilloBest::ExitButton()
{
    Application::quit();
}

void AdsQuilloBest::ShareClick()
{
    startRoutine("StartShare", StartShare());
}

Routine AdsQuilloBest::StartShare()
{
    // Lets the current frame finish before the share sheet is asked to open.
    co_await WaitForEndOfFrame{};
    if (shareSheet_) {
        // An empty text or the FALLBACK marker counts as not given, and the built-in share text is
        // used instead.
        const bool given = !Body.empty() && Body != FALLBACK;
        shareSheet_->share(Subject, given ? Body : std::string(GameLinks::SHARE_TEXT));
    } else {
        Log::warning("AdsQuilloBest: no share sheet; nothing is shared");
    }
}
