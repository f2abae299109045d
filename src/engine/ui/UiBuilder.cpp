/*
 * Creates UI objects in code. `box` makes the placed rectangle, `image` and `text` add a graphic
 * to one, and `modal` combines them into a dialog.
 */
#include "engine/ui/UiBuilder.h"

#include "engine/core/Engine.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

RectTransform* UiBuilder::box(GameObject* parent, const std::string& name, Vec2 at, Vec2 size)
{
    GameObject* o = engine_.createObject(name, parent);
    auto* rt = o->addComponent<RectTransform>();
    // Both anchors sit on the parent's bottom left corner, so `at` counts from there and
    // `sizeDelta` is the whole size. Callers that want another anchor change it afterwards, as
    // `modal` does.
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->sizeDelta = size;
    rt->anchoredPosition = at;
    return rt;
}

Image* UiBuilder::image(GameObject* parent, const std::string& name, Vec2 at, Vec2 size, Color color,
                        const char* picture)
{
    auto* img = box(parent, name, at, size)->gameObject().addComponent<Image>();
    img->setColor(color);
    if (picture) {
        img->setSprite(Sprite::load(picture));
    }
    return img;
}

Text* UiBuilder::text(GameObject* parent, const std::string& content, Vec2 at, Vec2 size, int fontSize,
                      Color color, Text::Alignment alignment)
{
    auto* t = box(parent, "text: " + content, at, size)->gameObject().addComponent<Text>();
    t->setText(content);
    t->setFontSize(fontSize);
    t->setColor(color);
    t->setAlignment(alignment);
    return t;
}

UiBuilder::Modal UiBuilder::modal(GameObject* canvas, const std::string& name, Vec2 size, Color dim,
                                  Color card, const char* cardPicture)
{
    Image* layer = image(canvas, name, {0, 0}, {0, 0}, dim, "Pictures/pixel");
    // The layer is created with no size, as stretching it over the canvas decides its extent.
    layer->gameObject().getComponent<RectTransform>()->stretch();
    RectTransform* centre = box(&layer->gameObject(), "centre", {0, 0}, size);
    centre->anchorMin = centre->anchorMax = {0.5f, 0.5f};
    // The card fills the centre box: for a size of 600 x 400 it is centred at (300, 200) from the
    // box's corner.
    Image* back = image(&centre->gameObject(), "card", size / 2, size, card, cardPicture);
    return {&layer->gameObject(), &back->gameObject()};
}
