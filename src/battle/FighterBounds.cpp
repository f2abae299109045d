/*
 * Records a fighter's drawn parts once, then answers from their current positions. The constructor
 * walks the object tree, storing each active sprite with a fixed reach and measuring the standing
 * height from the pose at that moment. `head` and `box` later follow the stored references and
 * pass over parts that are gone, so parts added afterwards are not seen.
 */
#include "battle/FighterBounds.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SpriteRenderer.h"
#include "fight/Constants.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
/// Half the height of the box round a `size` picture turned by `degrees`.
float halfHeightTurned(Vec2 size, float degrees)
{
    const float a = degrees * math::DEG_TO_RAD;
    // A 2 by 1 picture turned 90 degrees gives 0.5 * (2 + 0) = 1, half its former width.
    return 0.5f * (std::abs(size.x * std::sin(a)) + std::abs(size.y * std::cos(a)));
}
} // namespace

FighterBounds::FighterBounds(GameObject& fighter) : fighter_(&fighter)
{
    constexpr float far = std::numeric_limits<float>::max();
    float top = -far;
    float bottom = far;
    std::vector<GameObject*> open{&fighter};
    while (!open.empty()) {
        GameObject* o = open.back();
        open.pop_back();
        // Children are queued before the sprite check, so drawn parts below an undrawn parent are
        // still found.
        open.insert(open.end(), o->children().begin(), o->children().end());
        const SpriteRenderer* sprite = o->getComponent<SpriteRenderer>();
        if (!sprite || !o->activeInHierarchy()) {
            continue;
        }
        const Vec2 size{std::abs(sprite->worldSize().x), std::abs(sprite->worldSize().y)};
        // Half the diagonal covers every rotation: a 3 by 4 picture reaches 2.5, so `box` needs no
        // angles.
        parts_.push_back({Ref<GameObject>(o), 0.5f * size.length()});
        const float y = o->position().y;
        const float half = halfHeightTurned(size, o->rotation());
        top = std::max(top, y + half);
        bottom = std::min(bottom, y - half);
        if (!head_ && o->compareTag(Constants::Tag::TAG_HEAD)) {
            head_ = Ref<GameObject>(o);
            headRadius_ = 0.5f * std::max(size.x, size.y);
        }
    }
    // Without a drawn part the limits stay crossed, and the height is 0.
    standingHeight_ = top > bottom ? top - bottom : 0;
}

std::optional<FighterBounds::Head> FighterBounds::head() const
{
    const GameObject* head = head_.get();
    if (!head) {
        return std::nullopt;
    }
    const Rigidbody* body = head->getComponent<Rigidbody>();
    return Head{head->planePosition(), headRadius_, body ? body->velocity() : Vec2{}};
}

bool FighterBounds::box(Vec2& lo, Vec2& hi) const
{
    bool any = false;
    for (const Part& part : parts_) {
        const GameObject* o = part.object.get();
        if (!o) {
            continue;
        }
        const Vec2 p = o->planePosition();
        const Vec2 reach{part.reach, part.reach};
        // The first surviving part replaces whatever the caller passed in; later ones only widen
        // the box.
        lo = any ? Vec2{std::min(lo.x, p.x - reach.x), std::min(lo.y, p.y - reach.y)} : p - reach;
        hi = any ? Vec2{std::max(hi.x, p.x + reach.x), std::max(hi.y, p.y + reach.y)} : p + reach;
        any = true;
    }
    return any;
}
