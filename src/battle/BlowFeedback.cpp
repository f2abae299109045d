#include "battle/BlowFeedback.h"

#include "battle/CameraResize.h"
#include "battle/HitFlash.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "fight/Constants.h"
#include "fight/SoundManager.h"
#include "services/Data.h"
#include "services/EventService.h"
#include "services/MessageImp.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {
constexpr const char* DISC = "Pictures/disc";
constexpr const char* RING = "Pictures/ring";
constexpr Color FLASH{1, 0.97f, 0.85f, 1};
constexpr Color GOLD{1, 0.84f, 0.3f, 1};
constexpr Color PLAYER_COMBO{1, 0.86f, 0.3f, 1};
constexpr Color ENEMY_COMBO{1, 0.5f, 0.42f, 1};
constexpr Color OUTLINE{0.08f, 0.06f, 0.1f, 1};
/// Under the battle HUD's canvas (10), so the count never covers a bar or a button.
constexpr int POP_CANVAS_ORDER = 5;
constexpr int POP_FONT_SIZE = 60;      ///< canvas units
constexpr float POP_ABOVE_HEAD = 1.3f; ///< world units over the fighter's highest part
constexpr float POP_RISE = 0.6f;       ///< world units it drifts up while it shows
constexpr float POP_IN = 0.12f;        ///< real seconds of its pop
constexpr float POP_FADE = 0.3f;       ///< real seconds of its fade, at the end

float smoothstep(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

/// 0 to 1 and back over the moment: in, held, out.
float momentEnvelope(float age)
{
    using F = BlowFeedback;
    if (age < F::MOMENT_IN) {
        return smoothstep(age / F::MOMENT_IN);
    }
    if (age < F::MOMENT_HOLD) {
        return 1;
    }
    return 1 - smoothstep((age - F::MOMENT_HOLD) / (F::MOMENT_TIME - F::MOMENT_HOLD));
}

/// Which side a fighter fights on: its fighter tag.
bool sameSide(const Man& a, const Man& b)
{
    return a.gameObject().tag() == b.gameObject().tag();
}
} // namespace

void BlowFeedback::awake()
{
    blowSubscription_ =
        EventService::Instance().GetEvent<Man::BLOW_DEALT>().Subscribe(this, &BlowFeedback::onBlow);
    dieSubscription_ = EventService::Instance().GetEvent<MessageImp::DIE_MAN>().Subscribe(
        this, &BlowFeedback::onManEntityDie);
    GameObject* canvas = engine().createObject("BlowFeedback canvas");
    canvas->addComponent<Canvas>()->sortingOrder = POP_CANVAS_ORDER;
    canvas_ = canvas;
}

void BlowFeedback::onBlow(const Man::Blow& blow)
{
    const float damage = std::max(blow.damage, 0.0f);
    if (damage > 0 && Data::getScreenShakeOn()) {
        const float amplitude = std::min(damage * SHAKE_PER_DAMAGE, SHAKE_MAX);
        // A blow inside a shake restarts it, never weaker than what is left of the last one.
        const float left = shakeAge_ < SHAKE_TIME ? shakeAmplitude_ * (1 - shakeAge_ / SHAKE_TIME) : 0;
        shakeAmplitude_ = std::max(amplitude, left);
        shakeAge_ = 0;
    }

    const Vec2 at = blow.hitPos.xy();
    const float size = std::clamp(0.45f + 0.06f * damage, 0.45f, 2.0f);
    Color light = FLASH;
    light.a = std::clamp(0.35f + 0.04f * damage, 0.35f, 0.95f);
    HitFlash::spawn(engine(), DISC, at, size * 0.6f, size, 0.13f, light);
    if (damage >= 6) {
        light.a *= 0.75f;
        HitFlash::spawn(engine(), RING, at, size * 0.3f, size * 1.6f, 0.25f, light);
    }
    if (decided_.get() == &blow.target && momentAge_ == 0) {
        momentFocus_ = at; // the fall came first; the blow says where it landed
    }
    if (blow.combo >= 2) {
        showCombo(blow.striker, blow.combo);
    }
}

void BlowFeedback::onManEntityDie(Man& man)
{
    const Vec2 at = man.gameObject().position().xy();
    const bool deciding = !inMoment() && decides(man);
    HitFlash::spawn(engine(), DISC, at, 1.5f, 3.2f, 0.18f, {1, 1, 1, 0.8f});
    // The shock ring spreads on the floor, under the fighters, so it never hides the parts flying off.
    HitFlash::spawn(engine(), RING, at, 1, deciding ? 9.0f : 6.0f, deciding ? 0.7f : 0.5f,
                    deciding ? GOLD : Color{1, 1, 1, 0.85f}, HitFlash::BEHIND_FIGHTERS);
    if (!deciding) {
        return;
    }
    decided_ = &man;
    momentFocus_ = at;
    momentAge_ = 0;
    holding_ = true;
    holdUntil_ = Time::time() + HOLD;
    SoundManager::instance().playFinishBlow();
}

bool BlowFeedback::decides(const Man& man) const
{
    if (enemiesReturn && man.gameObject().compareTag(Constants::Tag::TAG_AI)) {
        return false;
    }
    for (Man* other : engine().componentsOfType<Man>()) {
        if (other != &man && other->isActiveAndEnabled() && other->isAlive() && sameSide(*other, man)) {
            return false;
        }
    }
    return true;
}

void BlowFeedback::showCombo(Man& striker, int combo)
{
    auto pop =
        std::find_if(pops_.begin(), pops_.end(), [&](const Pop& p) { return p.striker.get() == &striker; });
    if (pop == pops_.end() || !pop->text) {
        GameObject* canvas = canvas_.get();
        if (!canvas) {
            return;
        }
        const bool player = !striker.gameObject().compareTag(Constants::Tag::TAG_AI);
        Text* text = UiBuilder(engine()).text(canvas, "", {}, {480, 100}, POP_FONT_SIZE,
                                              player ? PLAYER_COMBO : ENEMY_COMBO);
        text->setOutline(5, OUTLINE);
        if (pop != pops_.end()) {
            pops_.erase(pop);
        }
        pops_.push_back({&striker, text, overHead(striker), 0});
        pop = pops_.end() - 1;
    }
    pop->text->setText(std::to_string(combo) + HITS_SUFFIX);
    pop->age = 0;
}

const Text* BlowFeedback::comboText(const Man& striker) const
{
    for (const Pop& p : pops_) {
        if (p.striker.get() == &striker) {
            return p.text.get();
        }
    }
    return nullptr;
}

void BlowFeedback::lateUpdate()
{
    const float dt = Time::unscaledDeltaTime();
    shakeAge_ = std::min(shakeAge_ + dt, SHAKE_TIME);
    momentAge_ = std::min(momentAge_ + dt, MOMENT_TIME);
    holdSlowMotion();
    Camera* camera = Camera::main(engine());
    if (camera) {
        presentView(*camera);
    }
    placePops(camera, dt);
}

void BlowFeedback::holdSlowMotion()
{
    if (!holding_) {
        return;
    }
    // The blow's own slow motion ends 0.2 game seconds after it; this takes it on to HOLD. A pause
    // (0) is left alone, and waits: the hold counts game time.
    if (Time::reached(Time::time(), holdUntil_)) {
        holding_ = false;
        if (Time::timeScale() == SLOW_MOTION) {
            Time::setTimeScale(1);
        }
    } else if (Time::timeScale() == 1) {
        Time::setTimeScale(SLOW_MOTION);
    }
}

void BlowFeedback::presentView(Camera& camera)
{
    if (shakeAge_ >= SHAKE_TIME && !inMoment()) {
        camera.effectOffset = {};
        camera.zoom = 1;
        return;
    }
    // Read while something moves, so switching it off stills a shake at once.
    const bool shakeOn = Data::getScreenShakeOn();
    Vec2 offset;
    if (shakeOn && shakeAge_ < SHAKE_TIME) {
        const float fade = 1 - shakeAge_ / SHAKE_TIME;
        const float t = shakeAge_ * 2 * math::PI;
        // A swing that turns as it goes, so the view wobbles rather than slides along one line.
        const float swing = std::sin(t * 19 + 0.6f);
        const float turn = t * 7 + 1;
        offset = Vec2{std::cos(turn), std::sin(turn)} * (swing * shakeAmplitude_ * fade * fade);
    }
    float zoom = 1;
    if (inMoment()) {
        const float e = momentEnvelope(momentAge_);
        // Never nearer than the framing's smallest size, never farther than the framing shows.
        const float peak = std::clamp(camera.orthographicSize / CameraResize::minSize, 1.0f, MOMENT_ZOOM);
        zoom = 1 + (peak - 1) * e;
        if (shakeOn) {
            const Vec2 base = camera.gameObject().position().xy() + camera.framingOffset;
            Vec2 push = (momentFocus_ - base) * MOMENT_PUSH;
            if (push.length() > MOMENT_PUSH_MAX) {
                push = push.normalized() * MOMENT_PUSH_MAX;
            }
            offset += push * e;
        }
    }
    camera.effectOffset = offset;
    camera.zoom = zoom;
}

void BlowFeedback::placePops(const Camera* camera, float dt)
{
    for (auto it = pops_.begin(); it != pops_.end();) {
        Text* text = it->text.get();
        it->age += dt;
        if (!text || it->age >= COMBO_TIME) {
            if (text) {
                engine().destroy(&text->gameObject());
            }
            it = pops_.erase(it);
            continue;
        }
        if (const Man* striker = it->striker.get(); striker && striker->isAlive()) {
            it->at = overHead(*striker);
        }
        const float grow = 1 + 0.6f * (1 - smoothstep(it->age / POP_IN));
        if (const Vec3 scale{grow, grow, 1}; !(text->gameObject().localScale() == scale)) {
            text->gameObject().setLocalScale(scale); // grown in, then left alone
        }
        Color c = text->color();
        c.a = 1 - smoothstep((it->age - (COMBO_TIME - POP_FADE)) / POP_FADE);
        text->setColor(c);
        if (camera) {
            const Vec2 world = it->at + Vec2{0, POP_RISE * it->age / COMBO_TIME};
            const Vec3 screen = camera->worldToScreenPoint({world.x, world.y, 0});
            text->rectTransform().setScreenPosition(screen.xy());
        }
        ++it;
    }
}

Vec2 BlowFeedback::overHead(const Man& man)
{
    const GameObject& root = man.gameObject();
    Vec2 top = root.planePosition();
    for (const GameObject* part : root.children()) {
        top.y = std::max(top.y, part->planePosition().y);
    }
    return top + Vec2{0, POP_ABOVE_HEAD};
}
