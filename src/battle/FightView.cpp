#include "battle/FightView.h"

#include "battle/CameraResize.h"
#include "battle/HudCover.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Time.h"
#include "engine/platform/Report.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "fight/Constants.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace {
constexpr float INF = std::numeric_limits<float>::infinity();

/// The offsets along one axis that keep something in view.
struct Range {
    float lo = -INF;
    float hi = INF;
};

/// `room` cut down to `wish` where the two meet, else to the end of `room` nearest `wish`. A wish
/// that cannot hold by itself (its bounds crossed) is taken as the point halfway between them.
Range narrow(Range room, Range wish)
{
    if (wish.lo > wish.hi) {
        const float mid = 0.5f * (wish.lo + wish.hi);
        wish = {mid, mid};
    }
    const Range both{std::max(room.lo, wish.lo), std::min(room.hi, wish.hi)};
    if (both.lo <= both.hi) {
        return both;
    }
    const float end = wish.hi < room.lo ? room.lo : room.hi;
    return {end, end};
}

float nearest(Range r, float v)
{
    return std::clamp(v, r.lo, r.hi);
}

/// The lowest bottom edge (screen pixels) of the rectangles in the top half of the screen that
/// reach over [left, right]; 0 when none does.
float hudBottomOver(std::span<const Rect> hud, float left, float right, float height)
{
    float bottom = 0;
    for (const Rect& r : hud) {
        if (r.yMin() < height / 2 && r.xMin() <= right && r.xMax() >= left) {
            bottom = std::max(bottom, r.yMax());
        }
    }
    return bottom;
}

/// One step of a critically damped spring from `current` toward `target` that settles in about
/// `seconds` and moves at most `maxSpeed` a second: smooth in place and speed, so a target that
/// jumps does not jolt the view.
float smooth(float current, float target, float& velocity, float seconds, float maxSpeed, float dt)
{
    const float omega = 2 / seconds;
    const float x = omega * dt;
    const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float reach = maxSpeed * seconds;
    const float change = std::clamp(current - target, -reach, reach);
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    return current - change + (change + temp) * decay;
}
} // namespace

Vec2 FightView::rest(const View& view, std::span<const Rect> hud)
{
    const float ppu = view.height / (2 * view.size);
    const float depth = hudBottomOver(hud, -INF, INF, view.height);
    return {0, depth / 2 / ppu};
}

Vec2 FightView::framing(const View& view, std::span<const Fighter> fighters, std::span<const Rect> hud,
                        float headMarginPx, float edgeMarginPx, Vec2 wanted, Keep keep)
{
    const float ppu = view.height / (2 * view.size);
    const Vec2 half{(view.width / 2 - edgeMarginPx) / ppu, (view.height / 2 - edgeMarginPx) / ppu};
    // Offsets that show the box [lo, hi] whole, along each axis, intersected into `x` and `y`.
    const auto inside = [&](Vec2 lo, Vec2 hi, Range& x, Range& y) {
        x = {std::max(x.lo, hi.x - view.aim.x - half.x), std::min(x.hi, lo.x - view.aim.x + half.x)};
        y = {std::max(y.lo, hi.y - view.aim.y - half.y), std::min(y.hi, lo.y - view.aim.y + half.y)};
    };
    Range playerHeadX, playerHeadY, headsY, playerX, playerY, allX, allY;
    for (const Fighter& f : fighters) {
        // Where the head is drawn now, and the HUD element over it.
        const float screenX = view.width / 2 + (f.head.x - view.aim.x - view.framing.x) * ppu;
        const float screenY = view.height / 2 - (f.head.y - view.aim.y - view.framing.y) * ppu;
        const float radius = f.headRadius * ppu;
        const float reach = radius + headMarginPx;
        const float bottom = hudBottomOver(hud, screenX - reach, screenX + reach, view.height);
        // Held only where they hold now, so that nothing jumps when a head comes in from outside.
        const bool held = keep == Keep::Everyone;
        const bool shown = held || (screenX - radius >= 0 && screenX + radius <= view.width &&
                                    screenY - radius >= 0 && screenY + radius <= view.height);
        const bool clear = held || (shown && screenY - radius >= bottom);
        const Vec2 r{f.headRadius, f.headRadius};
        if (f.player && shown) {
            inside(f.head - r, f.head + r, playerHeadX, playerHeadY);
        }
        if (held) {
            if (f.player) {
                inside(f.boxMin, f.boxMax, playerX, playerY);
            }
            inside(f.boxMin, f.boxMax, allX, allY);
        }
        if (clear) {
            const float room = (view.height / 2 - bottom - headMarginPx) / ppu;
            headsY.lo = std::max(headsY.lo, f.head.y + f.headRadius - view.aim.y - room);
        }
    }
    // The player's head in view first, then every head clear of the HUD, then the player's whole
    // figure, then everyone's.
    const Range x = narrow(narrow(narrow(Range{}, playerHeadX), playerX), allX);
    const Range y = narrow(narrow(narrow(narrow(Range{}, playerHeadY), headsY), playerY), allY);
    return {nearest(x, wanted.x), nearest(y, wanted.y)};
}

void FightView::gatherFighters(const CameraResize& rules, float lookAhead)
{
    const auto framed = [&](const GameObject* o) {
        return std::any_of(rules.manEntity.begin(), rules.manEntity.end(),
                           [o](const Ref<GameObject>& entry) { return entry.get() == o; });
    };
    std::erase_if(bounds_, [&](const FighterBounds& b) { return !b.fighter() || !framed(b.fighter()); });
    for (const Ref<GameObject>& entry : rules.manEntity) {
        GameObject* o = entry.get();
        const bool known = std::any_of(bounds_.begin(), bounds_.end(),
                                       [o](const FighterBounds& b) { return b.fighter() == o; });
        if (o && !known) {
            bounds_.emplace_back(*o);
        }
    }
    fighters_.clear();
    now_.clear();
    for (const FighterBounds& b : bounds_) {
        const auto head = b.head();
        Fighter f;
        if (!head || !b.box(f.boxMin, f.boxMax)) {
            continue;
        }
        f.head = head->center;
        f.headRadius = head->radius;
        f.player = b.fighter()->compareTag(Constants::Tag::TAG_PLAYER_1);
        now_.push_back(f);
        // Only a head on its way up needs the room early.
        f.head.y += std::max(0.0f, head->velocity.y) * lookAhead;
        fighters_.push_back(f);
    }
}

void FightView::lateUpdate()
{
    if (!camera_) {
        camera_ = gameObject().getComponent<Camera>();
    }
    Camera* camera = camera_.get();
    if (!camera) {
        return;
    }
    if (!rules_) {
        rules_ = gameObject().getComponent<CameraResize>();
    }
    const CameraResize* rules = rules_.get();
    const float width = static_cast<float>(Screen::width());
    const float height = static_cast<float>(Screen::height());
    if (rules) {
        gatherFighters(*rules, LOOK_AHEAD_SECONDS * Time::timeScale());
    }
    HudCover::visibleRects(engine(), hud_, &covers_);
    // Only the top half's elements push the view (see hudBottomOver): the others are left out once.
    topHud_.clear();
    std::copy_if(hud_.begin(), hud_.end(), std::back_inserter(topHud_),
                 [height](const Rect& r) { return r.yMin() < height / 2; });

    const View view{camera->gameObject().position().xy(), camera->viewSize(), width, height,
                    camera->framingOffset};
    const float px = height / REFERENCE_HEIGHT_PX;
    const Vec2 restAt = rest(view, topHud_);
    const Vec2 wanted = framing(view, fighters_, topHud_, COMFORT_HEAD_PX * px, COMFORT_EDGE_PX * px, restAt);
    const Vec2 most{MAX_SHIFT * view.size * width / height, MAX_SHIFT * view.size};
    if (!started_) {
        eased_ = wanted;
        started_ = true;
    } else {
        const float dt = std::clamp(Time::unscaledDeltaTime(), 0.0f, 0.1f);
        // Quick where the eased view leaves a head under the HUD or a fighter out of the screen,
        // leisurely where it only drifts back to rest.
        const Vec2 kept =
            framing(view, fighters_, topHud_, COMFORT_HEAD_PX * px, COMFORT_EDGE_PX * px, eased_);
        const auto seconds = [](float at, float keptAt) {
            return std::abs(keptAt - at) > 1e-4f ? CLEAR_SECONDS : RETURN_SECONDS;
        };
        const float speed = MAX_SPEED * view.size;
        eased_.x = smooth(eased_.x, wanted.x, velocity_.x, seconds(eased_.x, kept.x), speed, dt);
        eased_.y = smooth(eased_.y, wanted.y, velocity_.y, seconds(eased_.y, kept.y), speed, dt);
    }
    eased_ = {std::clamp(eased_.x, -most.x, most.x), std::clamp(eased_.y, -most.y, most.y)};
    // Where easing lags behind a fast fighter, the view keeps up with its head at once; a fighter
    // coming in from outside the screen is left to the easing.
    const Vec2 shown =
        framing(view, now_, topHud_, HARD_HEAD_PX * px, HARD_EDGE_PX * px, eased_, Keep::ShownHeads);
    camera->framingOffset =
        keepClear ? Vec2{std::clamp(shown.x, -most.x, most.x), std::clamp(shown.y, -most.y, most.y)} : Vec2{};
    // Each head where the view now draws it, then each HUD element against them.
    heads_.clear();
    const float ppu = camera->pixelsPerUnit(height);
    for (const Fighter& f : now_) {
        heads_.push_back({camera->worldToScreen(f.head, width, height), f.headRadius * ppu});
    }
    headsUnder_.clear();
    for (const Rect& cover : hud_) {
        headsUnder_.push_back(headUnder(cover));
    }
    if (keepClear) {
        fadeCovers();
    }
    measure(rules, *camera);
}

bool FightView::headUnder(const Rect& cover) const
{
    return std::any_of(heads_.begin(), heads_.end(), [&](const ScreenHead& h) {
        return HudOverlapMeter::covered(h.center, h.radius, std::span(&cover, 1));
    });
}

void FightView::fadeCovers()
{
    const float dt = std::clamp(Time::unscaledDeltaTime(), 0.0f, 0.1f);
    for (std::size_t i = 0; i < covers_.size(); ++i) {
        covers_[i]->fade(headsUnder_[i], dt);
    }
}

void FightView::measure(const CameraResize* rules, const Camera& camera)
{
    bool player = false;
    bool other = false;
    if (rules) {
        for (const Ref<GameObject>& entry : rules->manEntity) {
            if (const GameObject* o = entry.get()) {
                (o->compareTag(Constants::Tag::TAG_PLAYER_1) ? player : other) = true;
            }
        }
    }
    // The countdown over, both sides standing, the view not frozen on a decided battle, the clocks running.
    const bool fighting =
        rules && rules->countDownFinish && !rules->gameFinish && Time::timeScale() > 0 && player && other;
    if (!fighting) {
        if (fighting_) {
            publish();
        }
        fighting_ = false;
        return;
    }
    fighting_ = true;
    // A head counts under an element that still hides it; one faded out of its way does not.
    bool covered = false;
    for (std::size_t i = 0; i < covers_.size() && !covered; ++i) {
        covered = covers_[i]->hides() && headsUnder_[i];
    }
    float playerHeight = -1;
    for (const FighterBounds& b : bounds_) {
        if (const GameObject* o = b.fighter(); o && o->compareTag(Constants::Tag::TAG_PLAYER_1)) {
            playerHeight = b.standingHeight() * camera.pixelsPerUnit(REFERENCE_HEIGHT_PX);
            break;
        }
    }
    meter_.addFrame(covered, playerHeight);
    // Often enough that a run cut short reports nearly all of it.
    if (meter_.fightFrames() % 30 == 1) {
        publish();
    }
}

void FightView::onDestroy()
{
    publish();
}

void FightView::publish() const
{
    if (meter_.fightFrames() == 0) {
        return;
    }
    Report::set("hudOverlapShare", meter_.share());
    if (const double height = meter_.medianHeightPx(); height >= 0) {
        Report::set("fighterHeightPx", height);
    }
}
