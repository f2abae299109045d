/*
 * Measures a figure's body from its sprites, puts a ring on the middle of it, then moves and fades
 * that ring frame by frame. The measuring is done once, in attach, which stores the middle as an
 * offset in the anchor's own frame; lateUpdate turns the offset back into a world point through
 * targetPosition and glides towards it. Fighter, anchor and renderer are held through Ref and
 * checked before use, because the ring is a separate object and can outlive them.
 */
#include "battle/SideMark.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "fight/Constants.h"
#include "fight/Man.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {
/// The lowest and highest world points of the body's sprites under `root`, as drawn now.
struct Extent {
    // Starts inside out, so the first corner taken in sets both ends, and an extent that took in
    // nothing still has min.x above max.x.
    Vec2 min{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vec2 max{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    [[nodiscard]] bool empty() const { return min.x > max.x; }
};

/// Weapons are left out: a spear held out would pull the ring off the body.
void addSprites(const GameObject& object, Extent& extent)
{
    // Returning before the walk over the children leaves out whatever hangs under a weapon object
    // too.
    if (object.compareTag(Constants::Tag::TAG_WEAPON_BODY) ||
        object.compareTag(Constants::Tag::TAG_WEAPON_ATTACK)) {
        return;
    }
    if (const auto* sprite = object.getComponent<SpriteRenderer>(); sprite && sprite->sprite) {
        const Vec2 size = sprite->worldSize();
        const Vec2 pivot = sprite->sprite->pivot();
        // A pivot of (0.5, 0.5) needs no shift; with a pivot of (0.5, 0) and a size of 1 by 2 the
        // centre lies 1 unit up the sprite's own axis.
        const Vec2 centre =
            object.position().xy() +
            math::rotate({(0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y}, object.rotation());
        for (const Vec2 corner :
             {Vec2{-0.5f, -0.5f}, Vec2{0.5f, -0.5f}, Vec2{-0.5f, 0.5f}, Vec2{0.5f, 0.5f}}) {
            const Vec2 at = centre + math::rotate({corner.x * size.x, corner.y * size.y}, object.rotation());
            extent.min = {std::min(extent.min.x, at.x), std::min(extent.min.y, at.y)};
            extent.max = {std::max(extent.max.x, at.x), std::max(extent.max.y, at.y)};
        }
    }
    for (const GameObject* child : object.children()) {
        addSprites(*child, extent);
    }
}

Extent extentOf(const GameObject& root)
{
    Extent extent;
    addSprites(root, extent);
    return extent;
}
} // namespace

SideMark* SideMark::attach(Engine& engine, Man& fighter, Side side)
{
    GameObject& root = fighter.gameObject();
    GameObject* anchor = root.find("torso");
    if (!anchor) {
        anchor = &root;
    }
    const Extent extent = extentOf(root);
    const Vec2 middle = extent.empty() ? root.position().xy() : (extent.min + extent.max) * 0.5f;
    const float height = extent.empty() ? 0 : extent.max.y - extent.min.y;

    GameObject* object = engine.createObject(root.name() + " mark");
    object->setPosition({middle.x, middle.y, 0});
    auto* sprite = object->addComponent<SpriteRenderer>();
    sprite->sprite = Sprite::load(pictureOf(side));
    Color color = colorOf(side);
    color.a = ALPHA;
    sprite->color = color;
    sprite->sortingOrder = SORTING_ORDER;
    auto* mark = object->addComponent<SideMark>();
    mark->fighter_ = &fighter;
    mark->anchor_ = anchor;
    mark->sprite_ = sprite;
    mark->side_ = side;
    // Turned back by the anchor's rotation here and forward again in targetPosition: a middle half
    // a unit below the anchor swings to its side after a quarter turn.
    mark->offset_ = math::rotate(middle - anchor->position().xy(), -anchor->rotation());
    mark->diameter_ = SIZE_SHARE * height;
    sprite->size = {mark->diameter_, mark->diameter_};
    return mark;
}

Color SideMark::colorOf(Side side)
{
    return side == Side::Player ? PLAYER_COLOR : OPPONENT_COLOR;
}

const char* SideMark::pictureOf(Side side)
{
    return side == Side::Player ? PLAYER_PICTURE : OPPONENT_PICTURE;
}

float SideMark::figureHeight(const GameObject& root)
{
    const Extent extent = extentOf(root);
    return extent.empty() ? 0 : extent.max.y - extent.min.y;
}

Vec2 SideMark::targetPosition() const
{
    const GameObject* anchor = anchor_.get();
    if (!anchor) {
        return gameObject().planePosition();
    }
    return anchor->planePosition() + math::rotate(offset_, anchor->rotation());
}

void SideMark::lateUpdate()
{
    Man* man = fighter_.get();
    if (!man) {
        engine().destroy(&gameObject()); // the fighter's object is gone
        return;
    }
    // Unscaled time, so the ring keeps gliding and fading in slow motion and at time scale 0.
    const float dt = Time::unscaledDeltaTime();
    if (!man->isAlive()) {
        fadeLeft_ = std::max(0.0f, fadeLeft_ - dt / FADE_TIME);
    }
    if (SpriteRenderer* sprite = sprite_.get()) {
        sprite->color.a = ALPHA * fadeLeft_;
        sprite->setEnabled(fadeLeft_ > 0 && man->gameObject().activeInHierarchy());
    }
    if (!man->isAlive()) {
        return; // stays where the fighter fell while it fades
    }
    const Vec2 at = gameObject().planePosition();
    // The share depends on dt, not on the frame rate: one step of 0.05 s covers 3/4 of the gap, as
    // do two of 0.025 s.
    const float follow = 1 - std::exp2(-dt / FOLLOW_HALF_TIME);
    const Vec2 next = at + (targetPosition() - at) * follow;
    gameObject().setPosition({next.x, next.y, 0});
}
