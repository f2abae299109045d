/*
 * Draws ads with the game's own UI and steps them from update(). awake() builds the banner, the
 * interstitial card and the video card once, and the other methods fill them in and switch them on
 * and off. A full-screen request either goes through the pacing, to be shown at once or dropped,
 * or joins a queue from which update() opens one video at a time. showing_ says which full-screen
 * ad is open and guards opening, closing and the held time scale. Listeners are called from
 * update(), by way of later(), and nothing is shown before init().
 */
#include "engine/platform/DesktopAdService.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Input.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {
// Canvas units at the 1920 x 1080 reference.
constexpr int OVERLAY_ORDER = 1000; ///< above every scene's canvas
constexpr float BANNER_HEIGHT = 96;
constexpr Vec2 CARD{1120, 660};
constexpr Vec2 SCREEN{960, 330}; ///< the video's picture area

constexpr Color DIM{0.02f, 0.03f, 0.05f, 0.82f};
constexpr Color CARD_COLOR{0.13f, 0.15f, 0.21f, 1};
constexpr Color BANNER_COLOR{0.09f, 0.1f, 0.14f, 0.96f};
constexpr Color SCREEN_COLOR{0.05f, 0.06f, 0.09f, 1};
constexpr Color BADGE_COLOR{0.98f, 0.76f, 0.2f, 1};
constexpr Color ACCENT{0.24f, 0.62f, 0.98f, 1};
constexpr Color REWARD{0.36f, 0.85f, 0.42f, 1};
constexpr Color MUTED{0.22f, 0.24f, 0.3f, 1};
constexpr Color WHITE{1, 1, 1, 1};
constexpr Color LABEL{0.72f, 0.76f, 0.84f, 1};
constexpr Color INK{0.06f, 0.07f, 0.1f, 1};

/// The small yellow "AD" tag every ad carries.
void badge(UiBuilder& ui, GameObject* parent, Vec2 at)
{
    Image* back = ui.image(parent, "ad badge", at, {64, 36}, BADGE_COLOR, "Pictures/ui_button");
    // The text is placed by its centre within the badge, so half of 64 x 36 puts it in the middle.
    ui.text(&back->gameObject(), "AD", {32, 18}, {64, 36}, 22, INK);
}

/// A button: a rounded picture with a label; returns the label.
Text* button(UiBuilder& ui, GameObject* parent, const std::string& label, Vec2 at, Vec2 size, Color color,
             std::function<void()> onClick)
{
    Image* back = ui.image(parent, "button: " + label, at, size, color, "Pictures/ui_button");
    back->gameObject().addComponent<Button>()->onClick.attach(std::move(onClick));
    Text* text = ui.text(&back->gameObject(), label, {size.x / 2, size.y / 2}, size, 30, WHITE);
    // The label covers the whole button, so it must let the pointer through to the picture behind
    // it, which carries the Button.
    text->raycastTarget = false;
    return text;
}
} // namespace

void DesktopAdService::awake()
{
    GameObject* canvas = engine().createObject("ad overlays", &gameObject());
    canvas->addComponent<Canvas>()->sortingOrder = OVERLAY_ORDER;
    buildBanner(canvas);
    buildInterstitial(canvas);
    buildRewardedVideo(canvas);
}

void DesktopAdService::buildBanner(GameObject* canvas)
{
    UiBuilder ui(engine());
    Image* strip = ui.image(canvas, "banner", {0, 0}, {0, 0}, BANNER_COLOR, "Pictures/pixel");
    auto* rt = strip->gameObject().getComponent<RectTransform>();
    // Anchored to both top corners, the strip takes its width from the canvas: a size delta of 0
    // adds nothing across, and the height is just BANNER_HEIGHT because both anchors share one y.
    // The pivot at y 1 makes it hang down from the edge.
    rt->setAnchors({0, 1}, {1, 1});
    rt->pivot = {0.5f, 1};
    rt->sizeDelta = {0, BANNER_HEIGHT};
    rt->anchoredPosition = {0, 0};
    constexpr float width = 1100;
    GameObject* middle =
        &ui.box(&strip->gameObject(), "banner content", {0, 0}, {width, BANNER_HEIGHT})->gameObject();
    auto* mrt = middle->getComponent<RectTransform>();
    // Anchored to the strip's centre, the content keeps its 1100 units in the middle however wide
    // the canvas is.
    mrt->anchorMin = mrt->anchorMax = {0.5f, 0.5f};
    badge(ui, middle, {40, BANNER_HEIGHT / 2});
    constexpr float textLeft = 100;
    // With textLeft at 100 the text is 1000 wide and centred at 600, so it spans 100 to 1100 and
    // clears the badge, which ends at 72.
    bannerTitle_ = ui.text(middle, "", {textLeft + (width - textLeft) / 2, 63}, {width - textLeft, 40}, 30,
                           WHITE, Text::Alignment::MiddleLeft);
    bannerText_ = ui.text(middle, "", {textLeft + (width - textLeft) / 2, 29}, {width - textLeft, 30}, 22,
                          LABEL, Text::Alignment::MiddleLeft);
    banner_ = &strip->gameObject();
    banner_->setActive(false);
}

void DesktopAdService::buildInterstitial(GameObject* canvas)
{
    UiBuilder ui(engine());
    const UiBuilder::Modal modal =
        ui.modal(canvas, "interstitial", CARD, DIM, CARD_COLOR, "Pictures/ui_card");
    GameObject* c = modal.card;
    badge(ui, c, {56, CARD.y - 40});
    ui.text(c, "Sponsored by Stick Fight", {CARD.x / 2, CARD.y - 40}, {700, 40}, 24, LABEL);
    button(ui, c, "X", {CARD.x - 50, CARD.y - 50}, {64, 64}, MUTED, [this] { closeAd(); });

    Image* stage = ui.image(c, "picture stage", {300, 330}, {420, 420}, SCREEN_COLOR, "Pictures/ui_card");
    interstitialPicture_ = ui.image(&stage->gameObject(), "picture", {210, 210}, {360, 360}, WHITE);
    interstitialPicture_->setPreserveAspect(true);
    interstitialTitle_ = ui.text(c, "", {790, 430}, {560, 70}, 48, WHITE);
    interstitialTitle_->setOutline(2, INK);
    interstitialLine_ = ui.text(c, "", {790, 320}, {520, 140}, 28, LABEL);
    interstitialLine_->setWrap(true);
    button(ui, c, "Play now", {790, 160}, {340, 96}, ACCENT, [this] { playNow(); });
    interstitial_ = modal.root;
    interstitial_->setActive(false);
}

void DesktopAdService::buildRewardedVideo(GameObject* canvas)
{
    UiBuilder ui(engine());
    const UiBuilder::Modal modal =
        ui.modal(canvas, "rewarded video", CARD, DIM, CARD_COLOR, "Pictures/ui_card");
    GameObject* c = modal.card;
    badge(ui, c, {56, CARD.y - 40});
    ui.text(c, "Rewarded video", {CARD.x / 2, CARD.y - 40}, {700, 44}, 32, WHITE);
    videoClose_ = button(ui, c, "Skip", {CARD.x - 100, CARD.y - 44}, {150, 60}, MUTED, [this] { closeAd(); });
    // button() returns the label alone; its parent holds the picture that refreshVideo()
    // recolours.
    videoCloseBack_ = videoClose_->gameObject().parent()->getComponent<Image>();

    Image* screen = ui.image(c, "screen", {CARD.x / 2, 365}, SCREEN, SCREEN_COLOR, "Pictures/pixel");
    GameObject* s = &screen->gameObject();
    ui.image(s, "ground", {SCREEN.x / 2, 40}, {SCREEN.x - 40, 6}, MUTED, "Pictures/pixel");
    ui.text(s, "STICK FIGHT", {SCREEN.x / 2, SCREEN.y - 45}, {800, 70}, 54, {1, 1, 1, 0.1f});
    videoRunner_ = ui.image(s, "runner", {120, 150}, {230, 230}, WHITE, "Pictures/head_round");
    videoRunner_->setPreserveAspect(true);

    ui.image(c, "track", {CARD.x / 2, 150}, {SCREEN.x, 28}, SCREEN_COLOR, "Pictures/ui_bar");
    // The bar has the track's place and size, so the track shows wherever the fill has not
    // reached.
    videoFill_ = ui.image(c, "progress", {CARD.x / 2, 150}, {SCREEN.x, 28}, ACCENT, "Pictures/ui_bar");
    videoFill_->setType(Image::Type::Filled);
    videoFill_->setFillMethod(Image::FillMethod::Horizontal);
    videoLabel_ = ui.text(c, "", {CARD.x / 2, 85}, {900, 50}, 30, LABEL);
    video_ = modal.root;
    video_->setActive(false);
}

DesktopAdService::HouseAd DesktopAdService::adFor(int serial) const
{
    // Asking leaves adsMade_ alone, so checkBanner() can look up an old serial again without using
    // up a new one.
    if (houseAd) {
        return houseAd(serial);
    }
    return {"Stick Fight", "Eight fighters, one drag. How far can you get?", "Pictures/head_round", {}};
}

DesktopAdService::HouseAd DesktopAdService::nextAd()
{
    // Banners, interstitials and videos share one running count: if a banner takes serial 0, the
    // next ad of either other kind gets 1.
    return adFor(adsMade_++);
}

void DesktopAdService::init(const std::string& appKey)
{
    figures_.appKey = appKey;
    started_ = true;
    Log::info("DesktopAdService: started (house ads)");
    // Raised in an update after this call, so a listener attached right after init() still hears
    // it.
    later([this] { rewardedVideoAvailabilityChanged.raise(true); });
}

void DesktopAdService::initRewardedVideo(const std::string& appKey)
{
    // This leaves started_ as it is, so queued videos go on waiting until init() is called.
    figures_.appKey = appKey;
    later([this] { rewardedVideoAvailabilityChanged.raise(true); });
}

void DesktopAdService::loadInterstitial()
{
    // A load before init() leaves nothing ready. One load is good for one interstitial: opening it
    // clears the flag, while a request the pacing turns down leaves it set for the next try.
    interstitialReady_ = started_;
}

void DesktopAdService::showInterstitial()
{
    ++figures_.interstitialRequests;
    showPaced(AdPacing::Ad::Interstitial);
}

void DesktopAdService::showRewardedVideo(Reward reward)
{
    ++figures_.rewardedVideoRequests;
    // An unrewarded video is paced, may be dropped, and appears on the interstitial card. Its
    // close therefore raises interstitialClosed and not the rewarded video's events.
    if (reward == Reward::None) {
        showPaced(AdPacing::Ad::UnrewardedVideo);
    } else {
        // Only the promise is stored: true for Reward::Follows, false for another value, whose
        // video is shown just the same but without mention of a reward.
        videosWaiting_.push_back(reward == Reward::Follows);
    }
}

void DesktopAdService::showPaced(AdPacing::Ad ad)
{
    // A request that fails a test here is dropped, not kept for later. Waiting videos block it
    // too, so an interstitial cannot slip in ahead of one already asked for.
    if (started_ && interstitialReady_ && showing_ == Showing::Nothing && videosWaiting_.empty() &&
        pacing.allows(ad, engine().realTime())) {
        openInterstitial();
    }
}

void DesktopAdService::loadBanner(BannerSize /*size*/, BannerPosition position)
{
    ++figures_.bannerRequests;
    if (!started_) {
        return;
    }
    auto* rt = banner_->getComponent<RectTransform>();
    // Anchors and pivot use the same edge: at 1 the strip hangs from the top, at 0 it stands on
    // the bottom.
    const float edge = position == BannerPosition::Top ? 1.0f : 0.0f;
    rt->setAnchors({0, edge}, {1, edge});
    rt->pivot = {0.5f, edge};
    // Read before nextAd() moves the count on, so it is the serial of the ad about to be shown:
    // with adsMade_ at 4, the banner keeps 4 and the count becomes 5.
    bannerSerial_ = adsMade_;
    showBannerAd(nextAd());
    bannerCheckedAt_ = engine().realTime();
    // Loading over a visible banner changes its ad but does not count as another showing.
    if (!banner_->activeSelf()) {
        ++figures_.bannersShown;
    }
    bannerWanted_ = true;
    banner_->setActive(true);
}

void DesktopAdService::showBannerAd(const HouseAd& ad)
{
    bannerTitle_->setText(ad.title);
    bannerText_->setText(ad.line);
}

void DesktopAdService::checkBanner()
{
    const double now = engine().realTime();
    // A serial of -1 means no banner has been loaded yet. The time is renewed only when a check
    // goes ahead, so the game is asked at most once per BANNER_CHECK_EVERY.
    if (!bannerVisible() || bannerSerial_ < 0 || now - bannerCheckedAt_ < BANNER_CHECK_EVERY) {
        return;
    }
    bannerCheckedAt_ = now;
    const HouseAd ad = adFor(bannerSerial_);
    // Ads are told apart by title alone; one that differs only in its line leaves the banner
    // unchanged.
    if (ad.title != bannerTitle_->text()) {
        showBannerAd(ad);
    }
}

void DesktopAdService::hideBanner()
{
    bannerWanted_ = false;
    banner_->setActive(false);
    // Counted on each call, even when no banner was up, so hiding twice in one battle counts two.
    pacing.battleBegun(); // only a battle's start hides the banner
    ++figures_.battlesBegun;
    // While this scene is the active one, update() holds back a pending "Play now".
    battleScene_ = engine().scenes().activeSceneName();
}

void DesktopAdService::setPaused(bool paused)
{
    // Stops only the video's clock in update(); events, the back key and closing go on working.
    paused_ = paused;
}

void DesktopAdService::shouldTrackNetworkState(bool /*track*/)
{
    // House ads need no network.
}

bool DesktopAdService::bannerVisible() const
{
    return banner_ && banner_->activeSelf();
}

bool DesktopAdService::interstitialVisible() const
{
    return showing_ == Showing::Interstitial;
}

bool DesktopAdService::rewardedVideoVisible() const
{
    return showing_ == Showing::RewardedVideo;
}

std::string DesktopAdService::bannerTitle() const
{
    return bannerVisible() ? bannerTitle_->text() : std::string();
}

std::string DesktopAdService::interstitialTitle() const
{
    return interstitialVisible() ? interstitialTitle_->text() : std::string();
}

std::string DesktopAdService::videoText() const
{
    return rewardedVideoVisible() ? videoLabel_->text() : std::string();
}

void DesktopAdService::openInterstitial()
{
    // Kept in a member because playNow() needs this ad's `play` after the card has been opened.
    cardAd_ = nextAd();
    interstitialTitle_->setText(cardAd_.title);
    interstitialLine_->setText(cardAd_.line);
    interstitialPicture_->setSprite(cardAd_.picture.empty() ? nullptr : Sprite::load(cardAd_.picture));
    interstitialReady_ = false;
    showing_ = Showing::Interstitial;
    pacing.opened();
    ++figures_.interstitialsShown;
    figures_.fullScreenShown.push_back({false, engine().realTime(), figures_.battlesBegun});
    interstitial_->setActive(true);
    // Needed besides holdTime(), which leaves heldScale_ alone when the scale is already 0.
    // Without this line, a game paused before the ad would come back with the scale saved for an
    // earlier ad.
    heldScale_ = engine().timeScale();
    holdTime();
}

void DesktopAdService::openRewardedVideo()
{
    videoGrants_ = videosWaiting_.front();
    videosWaiting_.pop_front();
    watched_ = 0;
    const HouseAd ad = nextAd();
    // Of the ad only the picture is used here, and one without a picture falls back to the default
    // head.
    videoRunner_->setSprite(Sprite::load(ad.picture.empty() ? "Pictures/head_round" : ad.picture));
    showing_ = Showing::RewardedVideo;
    pacing.opened();
    ++figures_.rewardedVideosShown;
    figures_.fullScreenShown.push_back({true, engine().realTime(), figures_.battlesBegun});
    video_->setActive(true);
    heldScale_ = engine().timeScale();
    holdTime();
    refreshVideo();
}

void DesktopAdService::refreshVideo()
{
    const float share = std::clamp(watched_ / VIDEO_SECONDS, 0.0f, 1.0f);
    const bool complete = share >= 1;
    videoFill_->setFillAmount(share);
    videoFill_->setColor(complete ? REWARD : ACCENT);
    // Rounded up so that the label does not read 0 while the video still runs: after 1.2 s of 5,
    // 3.8 are left and it shows 4.
    const int left = static_cast<int>(std::ceil(VIDEO_SECONDS - watched_));
    // Only a video that grants something promises it.
    if (videoGrants_) {
        videoLabel_->setText(complete ? "Reward earned! Close the video to collect it."
                                      : "Reward in " + std::to_string(left) + " s");
    } else {
        videoLabel_->setText(complete ? "Thanks for watching! Close the video to go on."
                                      : std::to_string(left) + " s left");
    }
    videoClose_->setText(complete ? "Close" : "Skip");
    videoCloseBack_->setColor(complete ? REWARD : MUTED);
    // The "video": the advertised fighter hopping across the screen.
    auto* rt = videoRunner_->gameObject().getComponent<RectTransform>();
    // As share goes from 0 to 1, x runs from 140 to 820 on the 960 wide screen. The absolute sine
    // gives hops of up to 36 above 160, each taking pi / 6, about 0.52 s.
    rt->anchoredPosition = {140 + share * (SCREEN.x - 280), 160 + 36 * std::abs(std::sin(watched_ * 6))};
    // The sine keeps its sign here, so the figure leans one way on one hop and the other way on
    // the next.
    rt->gameObject().setLocalRotation(12 * std::sin(watched_ * 6));
}

void DesktopAdService::holdTime()
{
    // Runs each frame under an open ad, so a scale the game sets meanwhile is saved and then
    // zeroed again: 0.5 set under the ad means 0.5 after it closes.
    if (engine().timeScale() != 0) {
        heldScale_ = engine().timeScale(); // set under the ad, e.g. by a countdown that ended
        engine().setTimeScale(0);
    }
}

void DesktopAdService::closeAd()
{
    if (showing_ != Showing::Nothing) {
        // Done while showing_ still names the open ad; a repeated close finds Nothing and leaves
        // the game's scale alone.
        engine().setTimeScale(heldScale_);
    }
    switch (showing_) {
    case Showing::Nothing:
        return;
    case Showing::Interstitial:
        interstitial_->setActive(false);
        pacing.closed(engine().realTime());
        showing_ = Showing::Nothing;
        later([this] { interstitialClosed.raise(); });
        return;
    case Showing::RewardedVideo: {
        // Captured by value because update() can open the next waiting video, which zeroes
        // watched_, before the queued event runs.
        const bool watched = watched_ >= VIDEO_SECONDS;
        video_->setActive(false);
        pacing.closed(engine().realTime());
        showing_ = Showing::Nothing;
        later([this, watched] {
            // A skipped video raises only the close and the availability change; one watched to
            // its end raises rewardedVideoEnded first, whether or not it grants something.
            if (watched) {
                rewardedVideoEnded.raise();
            }
            rewardedVideoClosed.raise();
            rewardedVideoAvailabilityChanged.raise(false);
        });
        return;
    }
    }
}

void DesktopAdService::playNow()
{
    if (showing_ != Showing::Interstitial) {
        return;
    }
    std::function<void()> play = cardAd_.play;
    closeAd();
    // The close event is already queued, and update() raises events before it looks at playNow_,
    // so after a click between updates listeners hear of the close first. An ad with an empty
    // `play` also clears one still waiting.
    playNow_ = std::move(play);
}

void DesktopAdService::later(std::function<void()> event)
{
    due_.push_back(std::move(event));
}

void DesktopAdService::update()
{
    // Events first, so that what they request is seen below in the same frame. (Most frames have
    // none, and an empty deque still allocates.)
    if (!due_.empty()) {
        // Swapped out because an event may call later() itself: what it adds lands in the emptied
        // due_ and waits for the next update, and the deque being walked does not change.
        std::deque<std::function<void()>> events;
        events.swap(due_);
        for (auto& event : events) {
            event();
        }
    }
    // The back key is taken only while an ad is open, which leaves it to the rest of the game
    // otherwise.
    if (showing_ != Showing::Nothing && Input::takeBack()) {
        closeAd();
    }
    // Comes after the events, so a time scale one of them sets is caught in the same frame.
    if (showing_ != Showing::Nothing) {
        holdTime();
    }
    // Tested after the back key, so a waiting video can open in the same update that closed the ad
    // before it.
    if (showing_ == Showing::Nothing && !videosWaiting_.empty() && started_) {
        openRewardedVideo();
    }
    // Never in the middle of a battle: kept until the player has left it.
    if (playNow_ && showing_ == Showing::Nothing && engine().scenes().activeSceneName() != battleScene_) {
        const std::function<void()> play = std::move(playNow_);
        // A moved-from std::function may hold anything, so it is emptied by hand, and before the
        // call, so that playNowWaiting() is already false while `play` runs.
        playNow_ = nullptr;
        play();
    }
    checkBanner();
    if (showing_ == Showing::RewardedVideo && !paused_ && watched_ < VIDEO_SECONDS) {
        // Unscaled time, since the scale is held at 0 under the ad. Capping at VIDEO_SECONDS lets
        // this last step show the finished state, after which the condition above stops the clock.
        watched_ = std::min(VIDEO_SECONDS, watched_ + engine().unscaledDeltaTime());
        refreshVideo();
    }
}
