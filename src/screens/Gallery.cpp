/*
 * Builds a demonstration stage wholly in code: a camera with two world sprites, and a canvas with
 * eight captioned cards in four columns and two rows. build creates the event system and the
 * canvas, then calls one helper for each card. A helper places its card through card(), then adds
 * its items as children, whose positions count from the parent's lower left corner. The helpers
 * share just the layout and colour constants; the tap and drag handlers hold their own references
 * to the texts they update.
 */
#include "screens/Gallery.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "widgets/CircleImage.h"
#include "widgets/ScrollCircle.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {
// Canvas units at the 1920 x 1080 reference; the camera shows 100 of them per world unit.
constexpr float COLUMN[] = {255, 735, 1185, 1665};
// Centres of the upper and the lower row, as y grows upwards.
constexpr float ROW[] = {700, 290};
// Columns stand 480 apart and rows 410, so cards of this size leave gaps of 40 and 50 units. A
// larger card or a closer centre eats into these.
constexpr Vec2 CARD{440, 360};

constexpr Color CARD_COLOR{0.16f, 0.18f, 0.24f, 1};
constexpr Color LABEL_COLOR{0.68f, 0.72f, 0.8f, 1};
constexpr Color TRACK_COLOR{0.08f, 0.09f, 0.12f, 1};
constexpr Color ACCENT{0.98f, 0.76f, 0.2f, 1};
constexpr Color HEALTH{0.36f, 0.85f, 0.42f, 1};
constexpr Color DANGER{0.93f, 0.3f, 0.3f, 1};

/// A rounded card for one group of items with its caption along the bottom; returns the card.
GameObject* card(Engine& engine, GameObject* canvas, int column, int row, const std::string& caption)
{
    // The indexes are not checked: column must be 0 to 3 and row 0 or 1.
    const Vec2 centre{COLUMN[column], ROW[row]};
    Image* back =
        UiBuilder(engine).image(canvas, "card: " + caption, centre, CARD, CARD_COLOR, "Pictures/ui_card");
    // Centred 30 units above the card's lower edge and 20 narrower than the card, so items should
    // stay above about 50.
    UiBuilder(engine).text(&back->gameObject(), caption, {CARD.x / 2, 30}, {CARD.x - 20, 40}, 24,
                           LABEL_COLOR);
    return &back->gameObject();
}

/// A small caption under an item inside a card.
void label(Engine& engine, GameObject* cardObject, const std::string& content, Vec2 at)
{
    // The box is 200 wide and centred on `at`, so two labels side by side need centres 200 apart,
    // as in the sprite and circle cards.
    UiBuilder(engine).text(cardObject, content, at, {200, 30}, 20, LABEL_COLOR);
}

void worldSprites(Engine& engine, GameObject* canvas)
{
    GameObject* camera = engine.createObject("Main Camera");
    camera->setTag(Camera::MAIN_CAMERA_TAG);
    // The size is half the view's height: 2 x 5.4 gives 10.8 world units for 1080 canvas units.
    // The conversion in `place` depends on it.
    camera->addComponent<Camera>()->orthographicSize = 5.4f; // 100 canvas units a world unit at 1080

    // The world is drawn before the UI: this card is see-through so the sprites show.
    GameObject* c = card(engine, canvas, 0, 0, "World sprites, two materials");
    c->getComponent<Image>()->setColor({CARD_COLOR.r, CARD_COLOR.g, CARD_COLOR.b, 0.35f});
    const auto place = [&](const char* name, float canvasX, const char* material) {
        GameObject* o = engine.createObject(name);
        // Turns canvas units into world units: subtract the screen's centre (960, 540), then
        // divide by 100. The left sprite at canvas (155, 730) lands at (-8.05, 1.9). The sprites
        // are not children of the card, so moving the card's row or column must be matched here.
        o->setPosition({(canvasX - 960) / 100, (ROW[0] + 30 - 540) / 100, 0});
        o->setLocalScale({1.6f, 1.6f, 1});
        auto* r = o->addComponent<SpriteRenderer>();
        r->sprite = Sprite::load("Pictures/head_round");
        r->color = {0.55f, 0.8f, 1, 1};
        // Picture, tint and scale are the same for both sprites, so the difference seen comes from
        // the material.
        r->setMaterial(Material::load(material));
    };
    place("sprite", COLUMN[0] - 100, "Material/Sprite");
    place("flash", COLUMN[0] + 100, "Material/ColorRed");
    // The labels use the same 100 unit offsets from the card's middle as the sprites, which keeps
    // each under its own sprite.
    label(engine, c, "Material/Sprite", {CARD.x / 2 - 100, 110});
    label(engine, c, "Material/ColorRed", {CARD.x / 2 + 100, 110});
}

void texts(Engine& engine, GameObject* canvas)
{
    GameObject* c = card(engine, canvas, 1, 0, "Texts");
    UiBuilder(engine).text(c, "Plain text", {CARD.x / 2, 290}, {400, 50}, 34, {1, 1, 1, 1});
    Text* outlined = UiBuilder(engine).text(c, "COMBO x3", {CARD.x / 2, 225}, {400, 60}, 44, ACCENT);
    outlined->setOutline(3);
    // Both aligned lines use a box 380 wide around the card's middle, from 30 to 410, so their
    // text meets the left and the right end of the same span.
    UiBuilder(engine).text(c, "Left aligned", {CARD.x / 2, 160}, {380, 40}, 26, {0.85f, 0.87f, 0.9f, 1},
                           Text::Alignment::MiddleLeft);
    UiBuilder(engine).text(c, "Right aligned", {CARD.x / 2, 115}, {380, 40}, 26, {0.85f, 0.87f, 0.9f, 1},
                           Text::Alignment::MiddleRight);
}

void horizontalFills(Engine& engine, GameObject* canvas)
{
    GameObject* c = card(engine, canvas, 2, 0, "Filled Horizontal");
    const float amounts[] = {1.0f, 0.6f, 0.25f};
    for (int i = 0; i < 3; ++i) {
        // The rows fall at 280, 200 and 120, with captions 30 lower; the last, at 90, still clears
        // the card's own caption.
        const float y = 280 - 80 * static_cast<float>(i);
        // The track is 8 units larger than the bar each way, which leaves a 4 unit rim around it.
        // It is made first so that the bar lies over it.
        UiBuilder(engine).image(c, "track", {CARD.x / 2, y}, {360, 28}, TRACK_COLOR);
        // The lowest amount, 0.25, takes the danger colour.
        Image* bar = UiBuilder(engine).image(c, "bar", {CARD.x / 2, y}, {352, 20}, i == 2 ? DANGER : HEALTH,
                                             "Pictures/pixel");
        bar->setType(Image::Type::Filled);
        bar->setFillMethod(Image::FillMethod::Horizontal);
        bar->setFillAmount(amounts[i]);
        char caption[32];
        // The cast states the promotion to double that a variadic call makes of a float. The
        // longest caption, "fillAmount 1.00", needs 16 bytes with its end mark.
        std::snprintf(caption, sizeof caption, "fillAmount %.2f", static_cast<double>(amounts[i]));
        label(engine, c, caption, {CARD.x / 2, y - 30});
    }
}

void radialFills(Engine& engine, GameObject* canvas)
{
    GameObject* c = card(engine, canvas, 3, 0, "Filled Radial360");
    const float amounts[] = {0.25f, 0.5f, 0.8f};
    for (int i = 0; i < 3; ++i) {
        // Gives 85, 220 and 355: dials 110 wide, 25 units apart and centred on the card.
        const float x = CARD.x / 2 + 135 * static_cast<float>(i - 1);
        // A dark copy of the same picture and size lies beneath, so the part the fill leaves out
        // still reads as a dial.
        UiBuilder(engine).image(c, "dial", {x, 220}, {110, 110}, TRACK_COLOR, "Pictures/ui_knob");
        Image* dial = UiBuilder(engine).image(c, "fill", {x, 220}, {110, 110}, ACCENT, "Pictures/ui_knob");
        dial->setType(Image::Type::Filled);
        dial->setFillMethod(Image::FillMethod::Radial360);
        dial->setFillOrigin(2); // from the top
        dial->setFillAmount(amounts[i]);
        char caption[16];
        std::snprintf(caption, sizeof caption, "%.2f", static_cast<double>(amounts[i]));
        label(engine, c, caption, {x, 135});
    }
}

void button(Engine& engine, GameObject* canvas)
{
    GameObject* c = card(engine, canvas, 0, 1, "Button");
    Image* face = UiBuilder(engine).image(c, "button", {CARD.x / 2, 225}, {260, 90}, {0.25f, 0.55f, 0.95f, 1},
                                          "Pictures/ui_card");
    UiBuilder(engine).text(&face->gameObject(), "Tap me", {130, 45}, {240, 80}, 34, {1, 1, 1, 1});
    Text* count = UiBuilder(engine).text(c, "Taps: 0", {CARD.x / 2, 125}, {300, 40}, 28, {1, 1, 1, 1});
    // The handler outlives this function, so it holds a Ref and tests it before each use instead
    // of keeping a bare pointer.
    const Ref<Text> counter = count;
    // Shared, so that copies of the handler count in one number, and a lambda that is not mutable
    // can still raise it.
    auto taps = std::make_shared<int>(0);
    face->gameObject().addComponent<Button>()->onClick.attach([counter, taps] {
        if (counter) {
            // Raised before it is printed: the first tap shows "Taps: 1".
            counter->setText("Taps: " + std::to_string(++*taps));
        }
    });
}

void circles(Engine& engine, GameObject* canvas)
{
    GameObject* c = card(engine, canvas, 1, 1, "CircleImage");
    // Sets what both shapes have in common; the lines after it change just the colour and the
    // shape settings.
    const auto circle = [&](const char* name, float x) {
        auto* ci =
            UiBuilder(engine).box(c, name, {x, 215}, {150, 150})->gameObject().addComponent<CircleImage>();
        ci->setSprite(Sprite::load("Pictures/pixel"));
        ci->segements = 48;
        return ci;
    };
    CircleImage* disc = circle("disc", CARD.x / 2 - 100);
    disc->setColor(HEALTH);
    // The label below spells out this value, and the ring's label its thickness, so change them
    // together.
    disc->fillPercent = 0.75f;
    CircleImage* ring = circle("ring", CARD.x / 2 + 100);
    ring->setColor(ACCENT);
    ring->fill = false;
    ring->thickness = 18;
    label(engine, c, "fill, 0.75", {CARD.x / 2 - 100, 115});
    label(engine, c, "ring, thickness 18", {CARD.x / 2 + 100, 115});
}

void dragPad(Engine& engine, GameObject* canvas)
{
    GameObject* c = card(engine, canvas, 2, 1, "ScrollCircle drag pad");
    Image* ring = UiBuilder(engine).image(c, "pad", {CARD.x / 2, 215}, {170, 170}, {1, 1, 1, 0.5f},
                                          "Pictures/ui_pad_ring");
    Image* knob =
        UiBuilder(engine).image(&ring->gameObject(), "knob", {}, {70, 70}, ACCENT, "Pictures/ui_knob");
    RectTransform& knobRect = knob->rectTransform();
    // With both anchors at the pad's centre, the anchored position is the knob's offset from the
    // middle. That is the number the readout prints, and it makes the starting text "knob (0, 0)"
    // true.
    knobRect.anchorMin = knobRect.anchorMax = {0.5f, 0.5f};
    auto* pad = ring->gameObject().addComponent<ScrollCircle>();
    // The knob is the pad's scrolled content, so dragging on the pad moves the knob.
    pad->content = &knobRect;
    pad->movementType = ScrollRect::MovementType::Elastic;
    pad->inertia = false;
    Text* readout = UiBuilder(engine).text(c, "knob (0, 0)", {CARD.x / 2, 95}, {300, 30}, 20, LABEL_COLOR);
    // Held as Refs because the handler runs long after this function returns; it writes only while
    // both objects exist.
    const Ref<Text> shown = readout;
    const Ref<RectTransform> dot = &knobRect;
    // The event's own value is ignored and the knob's position read instead, which gives canvas
    // units. An offset of (12.6, -3.2) reads "knob (13, -3)".
    pad->onValueChanged.attach([shown, dot](Vec2) {
        if (shown && dot) {
            char line[48];
            std::snprintf(line, sizeof line, "knob (%.0f, %.0f)",
                          static_cast<double>(dot->anchoredPosition.value().x),
                          static_cast<double>(dot->anchoredPosition.value().y));
            shown->setText(line);
        }
    });
}

void scrollView(Engine& engine, GameObject* canvas)
{
    GameObject* c = card(engine, canvas, 3, 1, "ScrollRect with a mask");
    Image* view = UiBuilder(engine).image(c, "view", {CARD.x / 2, 215}, {380, 140}, TRACK_COLOR);
    // Clips the tiles to the view; without it the strip, far wider than the view, would run over
    // the card and beyond.
    view->gameObject().addComponent<RectMask>();
    // Eight tiles at a step of 120 plus 20 make 980 units, against a view of 380, so 600 can be
    // swiped. The height of 0 is an addition to the stretched height set by the anchors below.
    RectTransform* content = UiBuilder(engine).box(&view->gameObject(), "content", {}, {8 * 120 + 20, 0});
    // Anchored to the view's left edge over its full height, with the pivot on the left, so the
    // strip starts at its first tile.
    content->anchorMin = {0, 0};
    content->anchorMax = {0, 1};
    content->pivot = {0, 0.5f};
    for (int i = 0; i < 8; ++i) {
        const float hue = static_cast<float>(i) / 8;
        // Runs from blue towards red: the red part goes from 0.35 to about 0.79 and the blue from
        // 0.9 to about 0.46, as `hue` ends at 7 / 8.
        const Color tile{0.35f + 0.5f * hue, 0.45f, 0.9f - 0.5f * hue, 1};
        // Centres run from 80 to 920 in steps of 120, so tiles 100 wide stand 20 apart; 70 is the
        // middle of the 140 high view.
        Image* t =
            UiBuilder(engine).image(&content->gameObject(), "tile", {80 + 120 * static_cast<float>(i), 70},
                                    {100, 100}, tile, "Pictures/ui_card");
        UiBuilder(engine).text(&t->gameObject(), std::to_string(i + 1), {50, 50}, {100, 100}, 40,
                               {1, 1, 1, 1});
    }
    auto* scroll = view->gameObject().addComponent<ScrollRect>();
    scroll->content = content;
    // The strip is just as high as the view, so sideways is the one useful direction.
    scroll->vertical = false;
    label(engine, c, "swipe the tiles", {CARD.x / 2, 115});
}
} // namespace

void Gallery::build(Engine& engine)
{
    engine.createObject("EventSystem")->addComponent<EventSystem>();
    // Created before any card, since each card and the titles are its children.
    GameObject* canvas = engine.createObject("Canvas");
    canvas->addComponent<Canvas>();

    Text* title =
        UiBuilder(engine).text(canvas, "Stick Fight UI gallery", {960, 1010}, {1400, 80}, 56, {1, 1, 1, 1});
    title->setOutline(3, {0.05f, 0.06f, 0.09f, 1});
    UiBuilder(engine).text(canvas, "Tap the button, drag the knob, swipe the tiles", {960, 950}, {1400, 40},
                           26, LABEL_COLOR);

    // The first four calls fill the upper row and the last four the lower, from left to right.
    worldSprites(engine, canvas);
    texts(engine, canvas);
    horizontalFills(engine, canvas);
    radialFills(engine, canvas);
    button(engine, canvas);
    circles(engine, canvas);
    dragPad(engine, canvas);
    scrollView(engine, canvas);
}
