/*
 * Shows a picture that swells and fades for a moment. spawn() builds the object with its renderer
 * and draws the first state; update() then adds to age_ and either redraws or destroys the object.
 * Size and alpha are both worked out from age_ in show().
 */
#include "battle/HitFlash.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

#include <algorithm>

HitFlash* HitFlash::spawn(Engine& engine, const char* picture, Vec2 at, float startSize, float endSize,
                          float lifetime, Color color, int sortingOrder)
{
    GameObject* o = engine.createObject("HitFlash");
    o->setPosition({at.x, at.y, 0});
    auto* sprite = o->addComponent<SpriteRenderer>();
    sprite->sprite = Sprite::load(picture);
    sprite->sortingOrder = sortingOrder;
    auto* flash = o->addComponent<HitFlash>();
    flash->startSize = startSize;
    flash->endSize = endSize;
    flash->lifetime = lifetime;
    flash->color = color;
    flash->sprite_ = sprite;
    flash->show();
    return flash;
}

void HitFlash::start()
{
    if (!sprite_) {
        // Only a flash that was not made by spawn() has to look for its renderer.
        sprite_ = gameObject().getComponent<SpriteRenderer>();
    }
    show();
}

void HitFlash::update()
{
    age_ += Time::unscaledDeltaTime();
    if (age_ >= lifetime) {
        engine().destroy(&gameObject());
        return;
    }
    show();
}

void HitFlash::show()
{
    SpriteRenderer* sprite = sprite_.get();
    if (!sprite) {
        return;
    }
    // A lifetime of zero or less counts as run out, which also avoids dividing by zero.
    const float t = lifetime > 0 ? std::clamp(age_ / lifetime, 0.0f, 1.0f) : 1;
    // Out fast, then slower: the burst reads as a hit rather than a swelling.
    const float grow = 1 - (1 - t) * (1 - t);
    // Halfway through, t = 0.5 gives grow = 0.75: a flash from 0.5 to 1 is then 0.875 across, with
    // a quarter of its alpha left.
    const float size = startSize + (endSize - startSize) * grow;
    sprite->size = {size, size};
    Color c = color;
    c.a = color.a * (1 - t) * (1 - t);
    sprite->color = c;
}
