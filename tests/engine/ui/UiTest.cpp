/*
 * Tests the UI layer through a running engine on a simulated screen, from canvas scaling and
 * rectangle placement through pointer routing and scrolling to mesh rebuilding and drawn pixels.
 * The base fixture holds an engine with one canvas and one event system; tests change fields, feed
 * pointer events, run whole frames and then read back corners, event logs, counters or meshes.
 * Placement can be asked for right after a change, while pointer events, destroyed objects and
 * most mesh checks need a frame in between. A second fixture adds an offscreen renderer and
 * compares pixels, which needs a frame, a clear and a canvas draw in that order. Screen size is
 * global state shared by all of this, so the fixture sets it anew for each test.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Input.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

/// Writes down every pointer event it is sent.
class PointerLog final : public Component, public PointerHandler {
public:
    // Runs in step with `positions`: entry i of both belongs to the same event, because note()
    // appends to the two together.
    std::vector<std::string> events;
    std::vector<Vec2> positions;

    // Accepts each event type, so a missing entry in `events` means that the event was not sent
    // here, not that it was declined.
    [[nodiscard]] bool handlesPointer(PointerEventType) const override { return true; }
    void onPointerDown(PointerEventData& e) override { note("down", e); }
    void onPointerUp(PointerEventData& e) override { note("up", e); }
    void onPointerClick(PointerEventData& e) override { note("click", e); }
    void onBeginDrag(PointerEventData& e) override { note("beginDrag", e); }
    void onDrag(PointerEventData& e) override { note("drag", e); }
    void onEndDrag(PointerEventData& e) override { note("endDrag", e); }

private:
    // Stores a copy of the position, so a test can still read where an event happened after later
    // frames have moved the pointer on.
    void note(const char* what, const PointerEventData& e)
    {
        events.emplace_back(what);
        positions.push_back(e.position);
    }
};

using Strings = std::vector<std::string>;

/// A canvas and an event system on a screen of a chosen size; pointer input fed frame by frame.
class UiTest : public ::testing::Test {
protected:
    // Seconds handed to the engine per frame. Tests count time in frames with it: 30 frames are
    // half a second and 120 are two seconds.
    static constexpr double FRAME = 1.0 / 60;

    UiTest()
    {
        Log::setQuiet(true);
        // The screen size is static and several tests change it, so it has to be set again here.
        // At 1920 x 1080 the canvas scale is 1, which lets tests on this size treat canvas units
        // and pixels as the same.
        Screen::setSize(1920, 1080);
        canvas = engine.createObject("Canvas")->addComponent<Canvas>();
        events = engine.createObject("EventSystem")->addComponent<EventSystem>();
    }
    // The quiet switch is static too; left on, it would carry over into tests that run later in
    // the same process.
    ~UiTest() override { Log::setQuiet(false); }

    /// A UI object under `parent` (the canvas by default) placed by its rect transform.
    RectTransform* place(const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 sizeDelta,
                         Vec2 position = {}, GameObject* parent = nullptr)
    {
        // Without a parent the object goes directly under the canvas, as a later sibling of what
        // was placed there before, and later siblings are drawn on top.
        GameObject* o = engine.createObject(name, parent ? parent : &canvas->gameObject());
        auto* rt = o->addComponent<RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->pivot = pivot;
        rt->sizeDelta = sizeDelta;
        rt->anchoredPosition = position;
        return rt;
    }
    /// A centred image of `size` at `position` from the centre of `parent`.
    Image* image(const std::string& name, Vec2 size, Vec2 position = {}, GameObject* parent = nullptr)
    {
        // Both anchors sit on the parent's centre, so `size` is the size itself and does not
        // depend on the parent. Positions here have y running up, whereas pointer positions have y
        // running down.
        RectTransform* rt = place(name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, size, position, parent);
        return rt->gameObject().addComponent<Image>();
    }

    void frame() { engine.frame(FRAME); }
    // Feeds one event and runs one frame, so each event gets a frame of its own and has been
    // dispatched when the caller looks at the result. `at` is in pixels from the top left.
    void down(Vec2 at, int id = 0)
    {
        Input::feedPointer({PointerEvent::Kind::Down, at, id});
        frame();
    }
    void move(Vec2 at, int id = 0)
    {
        Input::feedPointer({PointerEvent::Kind::Move, at, id});
        frame();
    }
    void up(Vec2 at, int id = 0)
    {
        Input::feedPointer({PointerEvent::Kind::Up, at, id});
        frame();
    }
    void tap(Vec2 at)
    {
        // Press and release share one point with no move between them, so the drag threshold plays
        // no part in a tap.
        down(at);
        up(at);
    }
    /// Down at `from`, `steps` moves to `to`, up there.
    void dragFrom(Vec2 from, Vec2 to, int steps = 4)
    {
        down(from);
        for (int i = 1; i <= steps; ++i) {
            // The factor runs up to exactly 1, so the last move lands on `to` and the release adds
            // no distance. A drag of 60 px in 4 steps visits 15, 30, 45 and 60. Callers rely on
            // the step length, since a drag begins only at 10 px from the press.
            move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
        }
        up(to);
    }
    /// The screen centre in pixels.
    static Vec2 centre()
    {
        // Worked out on each call, so it follows Screen::setSize(); a value kept from before a
        // size change would be out of date.
        return {static_cast<float>(Screen::width()) / 2, static_cast<float>(Screen::height()) / 2};
    }

    // Creates and holds the objects of the test. The two pointers below refer into it and own
    // nothing.
    Engine engine;
    Canvas* canvas = nullptr;
    EventSystem* events = nullptr;
};

// --- canvas scaling and placement ---------------------------------------------------------

TEST_F(UiTest, CanvasScalesFromTheReferenceResolutionHalfwayBetweenWidthAndHeight)
{
    struct Case {
        int width, height;
        float scale;
    };
    // At the default match the two ratios to the reference size are combined as a geometric mean.
    // For 2400 x 1080 they are 1.25 and 1, giving sqrt(1.25) = 1.118 and not the 1.125 of a plain
    // average.
    for (const Case c : {Case{1920, 1080, 1.0f}, Case{1280, 720, 2.0f / 3.0f},
                         Case{2400, 1080, std::sqrt(1.25f)}, Case{3840, 2160, 2.0f}}) {
        Screen::setSize(c.width, c.height);
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f) << c.width << "x" << c.height;
        // size() is in canvas units, so scaling it back must give the screen's width in pixels: at
        // 1280 x 720 that is 1920 * 2/3 = 1280.
        EXPECT_NEAR(canvas->size().x * canvas->scaleFactor(), static_cast<float>(c.width), 1e-2f);
    }
    Screen::setSize(2400, 1080);
    // At either end of the range one axis decides alone: 0 takes the width, 2400 / 1920 = 1.25,
    // and 1 takes the height, 1080 / 1080 = 1. No frame runs here, so the new match must count at
    // the next ask.
    canvas->matchWidthOrHeight = 0;
    EXPECT_NEAR(canvas->scaleFactor(), 1.25f, 1e-4f);
    canvas->matchWidthOrHeight = 1;
    EXPECT_NEAR(canvas->scaleFactor(), 1.0f, 1e-4f);
}

TEST_F(UiTest, AnchorsAndPivotsPlaceRectanglesOnEveryScreenSize)
{
    // Expected rectangles in canvas units (origin bottom left, y up) for a canvas W x H units.
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, sizeDelta, position;
        // The expected edges are functions of the canvas size, because anchored rectangles move or
        // stretch with it. Lambdas without captures convert to these plain function pointers; one
        // with a capture would not compile here.
        float (*xMin)(float W), (*yMin)(float H), (*xMax)(float W), (*yMax)(float H);
    };
    // A rectangle's size is the anchor span plus sizeDelta, laid around the pivot, which sits at
    // the anchor point plus the position. For the top right corner the pivot is at W - 20, so with
    // a width of 200 the left edge is W - 220. For the inset the span is W, so the width is W -
    // 100, from 50 to W - 50.
    const Case cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {200, 100},
         {0, 0},
         [](float W) { return W / 2 - 100; },
         [](float H) { return H / 2 - 50; },
         [](float W) { return W / 2 + 100; },
         [](float H) { return H / 2 + 50; }},
        {"top right corner",
         {1, 1},
         {1, 1},
         {1, 1},
         {200, 100},
         {-20, -30},
         [](float W) { return W - 220; },
         [](float H) { return H - 130; },
         [](float W) { return W - 20; },
         [](float H) { return H - 30; }},
        {"bottom left corner",
         {0, 0},
         {0, 0},
         {0, 0},
         {300, 80},
         {10, 10},
         [](float) { return 10.0f; },
         [](float) { return 10.0f; },
         [](float) { return 310.0f; },
         [](float) { return 90.0f; }},
        {"stretched with an inset",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {-100, -60},
         {0, 0},
         [](float) { return 50.0f; },
         [](float) { return 30.0f; },
         [](float W) { return W - 50; },
         [](float H) { return H - 30; }},
        {"top strip",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {-40, 120},
         {0, -10},
         [](float) { return 20.0f; },
         [](float H) { return H - 130; },
         [](float W) { return W - 20; },
         [](float H) { return H - 10; }},
        {"left pivot right of centre",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0.5f},
         {100, 40},
         {50, 0},
         [](float W) { return W / 2 + 50; },
         [](float H) { return H / 2 - 20; },
         [](float W) { return W / 2 + 150; },
         [](float H) { return H / 2 + 20; }},
    };
    for (const Vec2 screen : {Vec2{1920, 1080}, Vec2{1280, 720}, Vec2{2400, 1080}}) {
        Screen::setSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
        const float s = canvas->scaleFactor();
        // The canvas in units is not always 1920 x 1080: a 2400 x 1080 screen has s = 1.118, so W
        // is about 2146.6 and H about 966.
        const float W = screen.x / s;
        const float H = screen.y / s;
        for (const Case& c : cases) {
            RectTransform* rt = place(c.name, c.anchorMin, c.anchorMax, c.pivot, c.sizeDelta, c.position);
            const auto corners = rt->screenCorners(); // bottom left, top left, top right, bottom right
            const std::string where =
                std::string(c.name) + " at " + std::to_string(screen.x) + "x" + std::to_string(screen.y);
            EXPECT_NEAR(corners[0].x, c.xMin(W) * s, 0.01f) << where;
            // Corners are pixels with y down, while the table is in units with y up, so y is
            // scaled and then taken from the screen height. Two opposite corners are enough to fix
            // a rectangle that is not turned.
            EXPECT_NEAR(corners[0].y, screen.y - c.yMin(H) * s, 0.01f) << where;
            EXPECT_NEAR(corners[2].x, c.xMax(W) * s, 0.01f) << where;
            EXPECT_NEAR(corners[2].y, screen.y - c.yMax(H) * s, 0.01f) << where;
            // rect() is local and has the pivot as its origin, so a pivot of 0 puts the left edge
            // at 0 and a pivot of 1 puts it at minus the width.
            EXPECT_NEAR(rt->rect().x, -c.pivot.x * rt->rect().width, 1e-3f) << where;
            engine.destroy(&rt->gameObject());
        }
        frame();
    }
}

TEST_F(UiTest, ChildrenFollowTheirParentsRectangleAndItsScaleAboutThePivot)
{
    // With the pivot at its bottom left, the panel reaches 400 right and 200 up from the screen
    // centre and grows only in those directions when scaled, so doubling it doubles the offsets of
    // its top right corner.
    RectTransform* panel = place("panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
    RectTransform* badge = place("badge", {1, 1}, {1, 1}, {1, 1}, {50, 50}, {}, &panel->gameObject());
    const Vec2 c = centre(); // 1920 x 1080: one unit a pixel
    EXPECT_NEAR(badge->screenCorners()[2].x, c.x + 400, 1e-3f);
    EXPECT_NEAR(badge->screenCorners()[2].y, c.y - 200, 1e-3f);

    panel->gameObject().setLocalScale({2, 2, 1});
    EXPECT_NEAR(badge->screenCorners()[2].x, c.x + 800, 1e-3f);
    EXPECT_NEAR(badge->screenCorners()[2].y, c.y - 400, 1e-3f);
    // The badge is 50 units wide but covers 100 pixels under the doubled panel, so from a right
    // edge at 800 its left edge is at 700.
    EXPECT_NEAR(badge->screenCorners()[0].x, c.x + 700, 1e-3f);
    EXPECT_EQ(badge->size(), (Vec2{50, 50})) << "scale leaves the rectangle itself alone";
}

TEST_F(UiTest, APlacementKeptBetweenAsksFollowsEveryChangeAboveIt)
{
    // A badge in a card in a panel, asked for again after each change of any of them; its corner is
    // checked against one placed afresh, where nothing was asked before.
    RectTransform* panel = place("panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 400});
    RectTransform* card = place("card", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-100, -100}, {}, &panel->gameObject());
    RectTransform* badge = place("badge", {1, 1}, {1, 1}, {1, 1}, {50, 50}, {-5, -5}, &card->gameObject());
    RectTransform* other = place("other", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 300});
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The changes pile up, each case starting from where the last one ended, so their order
    // matters. After the card has gone to `other`, moving the old panel must leave the badge alone
    // and moving the new parent must carry it along.
    const std::vector<Case> cases = {
        {"the panel moved",
         [&] {
             panel->anchoredPosition = {120, -40};
         }},
        {"the card moved",
         [&] {
             card->anchoredPosition = {10, 20};
         }},
        {"the card scaled",
         [&] {
             card->gameObject().setLocalScale({1.5f, 0.5f, 1});
         }},
        {"the panel turned", [&] { panel->gameObject().setLocalRotation(30); }},
        {"the panel resized",
         [&] {
             panel->sizeDelta = {800, 300};
         }},
        {"the card's pivot",
         [&] {
             card->pivot = {0, 1};
         }},
        {"the badge's anchors",
         [&] {
             badge->setAnchors({0, 0}, {0, 0});
         }},
        {"the screen", [] { Screen::setSize(1280, 720); }},
        {"the card under another parent", [&] { card->gameObject().setParent(&other->gameObject()); }},
        {"the old panel moved",
         [&] {
             panel->anchoredPosition = {-300, 0};
         }},
        {"the new parent moved",
         [&] {
             other->anchoredPosition = {40, 40};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        (void)badge->screenCorners(); // placed before the change
        c.change();
        // Asked with no frame since the change, so a placement kept from before must already count
        // as outdated here.
        const std::array<Vec2, 4> kept = badge->screenCorners();
        // The same chain built afresh: nothing of it was asked for before.
        const RectTransform* top = card->parentRect();
        // The parent is looked up in each round, because it is the panel at first and `other`
        // later. Both sit directly under the canvas, so copying this one level with its scale and
        // rotation is enough to rebuild everything above the card.
        RectTransform* freshTop = place("freshTop", top->anchorMin, top->anchorMax, top->pivot,
                                        top->sizeDelta, top->anchoredPosition);
        freshTop->gameObject().setLocalScale(top->gameObject().localScale());
        freshTop->gameObject().setLocalRotation(top->gameObject().localRotation());
        RectTransform* freshCard = place("freshCard", card->anchorMin, card->anchorMax, card->pivot,
                                         card->sizeDelta, card->anchoredPosition, &freshTop->gameObject());
        freshCard->gameObject().setLocalScale(card->gameObject().localScale());
        freshCard->gameObject().setLocalRotation(card->gameObject().localRotation());
        RectTransform* freshBadge =
            place("freshBadge", badge->anchorMin, badge->anchorMax, badge->pivot, badge->sizeDelta,
                  badge->anchoredPosition, &freshCard->gameObject());
        const std::array<Vec2, 4> fresh = freshBadge->screenCorners();
        for (std::size_t i = 0; i < fresh.size(); ++i) {
            EXPECT_NEAR(kept[i].x, fresh[i].x, 1e-3f) << "corner " << i;
            EXPECT_NEAR(kept[i].y, fresh[i].y, 1e-3f) << "corner " << i;
        }
        engine.destroy(&freshTop->gameObject());
        frame();
    }
}

TEST_F(UiTest, ScreenPointsBecomeLocalPointsAroundThePivot)
{
    Screen::setSize(1280, 720); // 2/3 pixel a unit
    RectTransform* rt = place("box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100});
    Vec2 local{99, 99};
    ASSERT_TRUE(rt->screenPointToLocalPoint({640, 360}, local));
    EXPECT_NEAR(local.x, 0, 1e-3f);
    EXPECT_NEAR(local.y, 0, 1e-3f);
    ASSERT_TRUE(rt->screenPointToLocalPoint({670, 340}, local)); // right of and above the centre
    // The point is 30 px right of the centre and 20 px above it, since screen y runs down. Divided
    // by 2/3 pixel a unit, that makes 45 and 30 units.
    EXPECT_NEAR(local.x, 45, 1e-3f);
    EXPECT_NEAR(local.y, 30, 1e-3f);
    const Vec2 back = rt->localPointToScreenPoint(local);
    EXPECT_NEAR(back.x, 670, 1e-3f);
    EXPECT_NEAR(back.y, 340, 1e-3f);

    // At twice the scale a local unit covers 4/3 pixel, so the same screen point is only half as
    // far from the pivot in local units.
    rt->gameObject().setLocalScale({2, 2, 1});
    ASSERT_TRUE(rt->screenPointToLocalPoint({670, 340}, local));
    EXPECT_NEAR(local.x, 22.5f, 1e-3f);
    EXPECT_NEAR(local.y, 15, 1e-3f);

    // A scale of zero cannot be inverted, so no local point belongs to a screen point and the
    // conversion returns false. Callers have to check the result before using `local`, and the hit
    // test must say no even at the pivot.
    rt->gameObject().setLocalScale({0, 0, 1});
    EXPECT_FALSE(rt->screenPointToLocalPoint({670, 340}, local))
        << "a rectangle scaled to nothing has no points";
    EXPECT_FALSE(rt->containsScreenPoint({640, 360}));
}

TEST_F(UiTest, ARingScaledToAHundredCoversTheScreenAndMovesToAScreenPoint)
{
    RectTransform* ring = place("ring", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 200});
    // 200 units times 100 are 20000 pixels, so from the middle of the screen the ring reaches far
    // past each edge.
    ring->gameObject().setLocalScale({100, 100, 1});
    for (const Vec2 p : {Vec2{1, 1}, Vec2{1919, 1079}, Vec2{1919, 1}}) {
        EXPECT_TRUE(ring->containsScreenPoint(p)) << p.x << "," << p.y;
    }
    ring->gameObject().setLocalScale({0.85f, 0.85f, 1});
    // The pivot is what lands on the given pixel. At 0.85 the ring is 170 pixels across and covers
    // 215 to 385 by 115 to 285, so the screen centre at (960, 540) is outside it.
    ring->setScreenPosition({300, 200});
    const Vec2 pivot = ring->localPointToScreenPoint({0, 0});
    EXPECT_NEAR(pivot.x, 300, 1e-3f);
    EXPECT_NEAR(pivot.y, 200, 1e-3f);
    EXPECT_FALSE(ring->containsScreenPoint(centre()));
}

// --- pointer routing ----------------------------------------------------------------------

TEST_F(UiTest, ADragStaysWithTheElementUnderItsFirstTouch)
{
    auto* left = image("left", {200, 200}, {-300, 0})->gameObject().addComponent<PointerLog>();
    auto* right = image("right", {200, 200}, {300, 0})->gameObject().addComponent<PointerLog>();
    const Vec2 c = centre();
    down(c + Vec2{-300, 0});
    // Exactly 10 px is already enough. This one move sends both beginDrag and drag, which is why
    // three moves give three drag entries below.
    move(c + Vec2{-290, 0}); // past the threshold of 10 px: begins the drag
    move(c + Vec2{0, 0});    // off the element
    move(c + Vec2{300, 0});  // over the other one
    up(c + Vec2{300, 0});

    // The release is sent before the end of the drag, and a gesture that became a drag gets no
    // click. All of it goes to the element that was pressed, although the pointer is over the
    // other one at the release.
    EXPECT_EQ(left->events, (Strings{"down", "beginDrag", "drag", "drag", "drag", "up", "endDrag"}));
    EXPECT_TRUE(right->events.empty());
    EXPECT_NEAR(left->positions.back().x, c.x + 300, 1e-3f) << "the end of the drag tells where it ended";
}

TEST_F(UiTest, MovesWithinTheDragThresholdAreNoDrag)
{
    auto* log = image("pad", {200, 200})->gameObject().addComponent<PointerLog>();
    down(centre());
    // The two moves are 6 and 7 px away from the press. The path travelled is already 6 + 9.2 =
    // 15.2 px at the second one, so it is the distance from the press that counts and not the way
    // covered.
    move(centre() + Vec2{6, 0});
    move(centre() + Vec2{0, 7});
    up(centre());
    EXPECT_EQ(log->events, (Strings{"down", "up", "click"}));
}

TEST_F(UiTest, ATapClicksAButtonAndADragDoesNot)
{
    Image* face = image("button", {300, 120});
    // The button works with the image on the same object: the image is what the pointer hits, and
    // its tint shows the button's state.
    auto* button = face->gameObject().addComponent<Button>();
    int clicks = 0;
    button->onClick.attach([&] { ++clicks; });

    tap(centre());
    EXPECT_EQ(clicks, 1);

    // The first of the four moves is 15 px long and so begins a drag. The end point, 60 px from
    // the middle, is still within the button's half width of 150, so leaving the button cannot be
    // the reason for the missing click.
    dragFrom(centre(), centre() + Vec2{60, 0});
    EXPECT_EQ(clicks, 1) << "a drag that ends on the button is no tap";

    down(centre());
    EXPECT_TRUE(button->pressed());
    EXPECT_EQ(face->tint(), button->pressedColor);
    // No move comes before this release, so the up event's own position has to tell that the
    // pointer left: 400 px down is past the half height of 60.
    up(centre() + Vec2{0, 400}); // released off the button
    EXPECT_FALSE(button->pressed());
    EXPECT_EQ(face->tint(), button->normalColor);
    EXPECT_EQ(clicks, 1);

    button->setInteractable(false);
    tap(centre());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(face->tint(), button->disabledColor);
}

TEST_F(UiTest, TheTopmostElementTakesThePointer)
{
    int under = 0;
    int over = 0;
    auto* lower = image("lower", {400, 400})->gameObject().addComponent<Button>();
    lower->onClick.attach([&] { ++under; });
    auto* upper = image("upper", {200, 200})->gameObject().addComponent<Button>(); // later sibling: on top
    upper->onClick.attach([&] { ++over; });

    tap(centre());
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);
    // 150 px is beyond the upper square's half width of 100 and within the lower one's 200.
    tap(centre() + Vec2{150, 0}); // only the lower one is there
    EXPECT_EQ(under, 1);

    upper->gameObject().getComponent<Image>()->raycastTarget = false;
    tap(centre());
    EXPECT_EQ(under, 2) << "a graphic that is no raycast target lets the pointer through";
    upper->gameObject().getComponent<Image>()->raycastTarget = true;
    upper->gameObject().setActive(false);
    tap(centre());
    EXPECT_EQ(under, 3) << "a hidden element takes nothing";
    upper->gameObject().setActive(true);

    // A canvas of higher sorting order is on top of this one even though it came first.
    GameObject* front = engine.createObject("front");
    front->addComponent<Canvas>()->sortingOrder = 5;
    int popup = 0;
    image("popup", {100, 100}, {}, front)->gameObject().addComponent<Button>()->onClick.attach([&] {
        ++popup;
    });
    tap(centre());
    EXPECT_EQ(popup, 1);
    EXPECT_EQ(over, 1);
    // Hits are gathered over both canvases and come front to back. The popup, the upper button,
    // which is active again, and the lower one make three.
    ASSERT_EQ(EventSystem::raycastAll(centre()).size(), 3u);
    EXPECT_EQ(&EventSystem::raycastAll(centre())[0]->gameObject(), engine.find("popup"));
}

TEST_F(UiTest, AFullyTransparentGraphicStillTakesThePointer)
{
    Image* pad = image("pad", {200, 200});
    // Only the alpha is 0. Being a target depends on the rectangle and on raycastTarget, so an
    // invisible pad can serve as a touch area.
    pad->setColor({1, 1, 1, 0});
    auto* trigger = pad->gameObject().addComponent<EventTrigger>();
    int begun = 0;
    trigger->beginDrag.attach([&](PointerEventData&) { ++begun; });
    // Four moves of 10 px: the first reaches the threshold and the other three continue the same
    // drag, so beginDrag arrives once.
    dragFrom(centre(), centre() + Vec2{40, 0});
    EXPECT_EQ(begun, 1);
}

TEST_F(UiTest, AnEventTriggerTakesAPressOnlyWhileAHandlerIsConnected)
{
    // Once the front handler's connection ends, the press goes on to the trigger behind.
    Image* back = image("back", {300, 300});
    int backDowns = 0;
    back->gameObject().addComponent<EventTrigger>()->pointerDown.attach(
        [&](PointerEventData&) { ++backDowns; });
    // A child of the back square, so it lies on top of it, and a tap at the centre is over both.
    auto* front =
        image("front", {100, 100}, {}, &back->gameObject())->gameObject().addComponent<EventTrigger>();
    int frontDowns = 0;
    // connect() hands back a Connection, kept here so that the handler can be ended later on. The
    // trigger itself stays in place afterwards; without a handler it no longer takes the press.
    Connection pressed = front->pointerDown.connect([&](PointerEventData&) { ++frontDowns; });

    tap(centre());
    EXPECT_EQ(frontDowns, 1);
    EXPECT_EQ(backDowns, 0);
    pressed.disconnect();
    tap(centre());
    EXPECT_EQ(frontDowns, 1);
    EXPECT_EQ(backDowns, 1);
}

TEST_F(UiTest, TapsGoToAButtonInsideAScrollViewAndDragsToTheScrollView)
{
    RectTransform* view = place("view", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 300});
    // Gives the view a graphic of its own to be hit where no button lies. The second drag below
    // starts on such a spot.
    view->gameObject().addComponent<Image>();
    view->gameObject().addComponent<RectMask>();
    auto* scroll = view->gameObject().addComponent<ScrollRect>();
    // Fixed to the view's left edge and stretched over its height. With the pivot on the left,
    // anchoredPosition.x is the scroll offset itself: 0 at the left end and 600 - 1800 = -1200 at
    // the right end.
    RectTransform* content = place("content", {0, 0}, {0, 1}, {0, 0.5f}, {1800, 0}, {}, &view->gameObject());
    scroll->content = content;
    scroll->vertical = false;
    // Clamped movement without inertia lets the content follow the pointer one to one and stop
    // with it, so the checks below can ask for exact positions.
    scroll->movementType = ScrollRect::MovementType::Clamped;
    scroll->inertia = false;
    // At the content's centre less 800: 100 units right of the view's left edge.
    auto* button = image("page button", {100, 100}, {-800, 0}, &content->gameObject())
                       ->gameObject()
                       .addComponent<Button>();
    int clicks = 0;
    button->onClick.attach([&] { ++clicks; });
    frame();

    const Vec2 onButton = button->gameObject().getComponent<RectTransform>()->localPointToScreenPoint({0, 0});
    tap(onButton);
    EXPECT_EQ(clicks, 1);

    // Four moves of 50 px, the first of which begins the drag and takes the gesture from the
    // button. The content still ends at the full -200, so the distance up to the threshold is not
    // lost.
    dragFrom(onButton, onButton - Vec2{200, 0});
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(content->anchoredPosition.value().x, -200, 1e-3f);
    EXPECT_FALSE(button->pressed()) << "the press is released when the scroll view takes the drag";
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 200.0f / 1200.0f, 1e-4f);

    // `onButton` is the screen point from before the scroll. The button has since moved 200 to the
    // left, so the view takes this press. -200 + 900 = 700 would lie past the left end and becomes
    // 0.
    dragFrom(onButton, onButton + Vec2{900, 0});
    EXPECT_NEAR(content->anchoredPosition.value().x, 0, 1e-3f) << "clamped at the content's left end";
    scroll->setHorizontalNormalizedPosition(1);
    EXPECT_NEAR(content->anchoredPosition.value().x, -1200, 1e-3f);
}

TEST_F(UiTest, ElasticReturnAndInertiaRunOnRealTimeWhileTheGameIsFrozen)
{
    RectTransform* view = place("view", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 300});
    view->gameObject().addComponent<Image>();
    auto* scroll = view->gameObject().addComponent<ScrollRect>();
    RectTransform* content = place("content", {0, 0}, {0, 1}, {0, 0.5f}, {1800, 0}, {}, &view->gameObject());
    scroll->content = content;
    scroll->vertical = false;
    frame();
    // Game time stands still from here on, while each frame still brings 1/60 s of real time. A
    // scroll view that ran on game time would neither spring back nor coast.
    engine.setTimeScale(0);

    dragFrom(centre(), centre() + Vec2{200, 0}); // pulls the left end into view
    const float pulled = content->anchoredPosition.value().x;
    EXPECT_GT(pulled, 0);
    EXPECT_LT(pulled, 200) << "elastic: the content follows less than the pointer past the edge";
    // Two seconds of real time, after which the content only has to be within half a unit of the
    // edge, as an elastic return closes in on it gradually.
    for (int i = 0; i < 120; ++i) {
        frame();
    }
    EXPECT_NEAR(content->anchoredPosition.value().x, 0, 0.5f);

    // A fling inside the bounds coasts on and slows down.
    down(centre());
    // Six moves of 40 px, one in each frame of 1/60 s, amount to about 2400 px a second to the
    // left. The pointer covers 240 px in all, well inside the 1200 units of travel, so the edge
    // plays no part in the drag.
    for (int i = 1; i <= 6; ++i) {
        move(centre() - Vec2{40.0f * static_cast<float>(i), 0});
    }
    Input::feedPointer({PointerEvent::Kind::Up, centre() - Vec2{240, 0}, 0});
    frame();
    const float released = content->anchoredPosition.value().x;
    // Motion to the left is negative, so slowing down means that the velocity rises towards zero;
    // hence the "greater than" in the last check.
    EXPECT_LT(scroll->velocity().x, 0);
    frame();
    const float speed = scroll->velocity().x;
    EXPECT_LT(content->anchoredPosition.value().x, released);
    for (int i = 0; i < 30; ++i) {
        frame();
    }
    EXPECT_GT(scroll->velocity().x, speed) << "slower after half a real second";
}

TEST_F(UiTest, AScrollViewsBoundsFollowItsContentAndItsView)
{
    RectTransform* view = place("view", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 300});
    // The view gets no image here, because the position is set directly and no pointer is
    // involved.
    auto* scroll = view->gameObject().addComponent<ScrollRect>();
    RectTransform* content = place("content", {0, 0}, {0, 1}, {0, 0.5f}, {1800, 0}, {}, &view->gameObject());
    scroll->content = content;
    scroll->vertical = false;
    scroll->movementType = ScrollRect::MovementType::Clamped;
    frame();
    struct Case {
        const char* change;
        Vec2 contentSize;
        Vec2 viewSize;
        float viewScale;
        float end; ///< the content's position when scrolled to its right end
    };
    // The right end is the view's width less the content's, but not above 0: 600 - 2400 = -1800,
    // while 1200 - 900 = 300 becomes 0 because there is nothing to scroll. Scaling the view leaves
    // the end at -1200, since both widths are measured in the view's own units.
    for (const Case c : {Case{"as built", {1800, 0}, {600, 300}, 1, -1200},
                         Case{"content wider", {2400, 0}, {600, 300}, 1, -1800},
                         Case{"view wider", {2400, 0}, {1200, 300}, 1, -1200},
                         Case{"content narrower than the view", {900, 0}, {1200, 300}, 1, 0},
                         Case{"view scaled", {1800, 0}, {600, 300}, 2, -1200}}) {
        content->sizeDelta = c.contentSize;
        view->sizeDelta = c.viewSize;
        view->gameObject().setLocalScale({c.viewScale, c.viewScale, 1});
        frame();
        scroll->setHorizontalNormalizedPosition(1);
        EXPECT_NEAR(content->anchoredPosition.value().x, c.end, 1e-3f) << c.change;
        scroll->setHorizontalNormalizedPosition(0);
        EXPECT_NEAR(content->anchoredPosition.value().x, 0, 1e-3f) << c.change;
    }
}

// --- drawing ------------------------------------------------------------------------------

TEST_F(UiTest, GraphicsRebuildWhenTheirRectangleOrFieldsChange)
{
    Image* bar = image("bar", {400, 40});
    bar->setType(Image::Type::Filled);
    bar->setFillMethod(Image::FillMethod::Horizontal);
    bar->setFillAmount(0.25f);
    frame();
    ASSERT_EQ(bar->mesh().currentVertCount(), 4);
    // Vertices are local to the pivot. Vertex 0 is the bottom left and vertex 2 the top right, so
    // together they give both edges: a quarter of 400, starting at -200, ends at -100.
    EXPECT_FLOAT_EQ(bar->mesh().vertex(0).position.x, -200);
    EXPECT_FLOAT_EQ(bar->mesh().vertex(2).position.x, -100);
    EXPECT_FALSE(bar->needsRebuild());

    bar->setFillAmount(7); // clamped
    // Origin 1 is the right side. It makes no difference while the bar is full, but it decides
    // which half remains further down.
    bar->setFillOrigin(1);
    frame();
    EXPECT_FLOAT_EQ(bar->fillAmount(), 1);
    EXPECT_FLOAT_EQ(bar->mesh().vertex(2).position.x, 200);

    bar->setFillAmount(0.5f);
    // The new fill and the new width are taken up together by the next frame: the bar now runs
    // from -400 to 400, and half of it from the right is 0 to 400.
    bar->rectTransform().sizeDelta = {800, 40};
    EXPECT_TRUE(bar->needsRebuild());
    frame();
    EXPECT_FLOAT_EQ(bar->mesh().vertex(0).position.x, 0) << "right origin: the right half";
    EXPECT_FLOAT_EQ(bar->mesh().vertex(2).position.x, 400);

    // An amount that is not a number gives an empty mesh, so no vertex with such a position comes
    // out of it.
    bar->setFillAmount(std::nanf(""));
    frame();
    EXPECT_EQ(bar->mesh().currentVertCount(), 0);
}

TEST_F(UiTest, ACanvasLooksForMeshesToRebuildOnlyAfterSomethingTheyDependOnChanged)
{
    // A bar in a panel in a panel: a size set anywhere above it reaches it in the frames after.
    RectTransform* outer = place("outer", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {800, 200});
    RectTransform* inner = place("inner", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}, &outer->gameObject());
    RectTransform* barRect = place("bar", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}, &inner->gameObject());
    Image* bar = barRect->gameObject().addComponent<Image>();
    frame();
    ASSERT_FLOAT_EQ(bar->mesh().vertex(2).position.x, 400);
    // Counts the passes over the graphics. Comparing it before and after tells whether one took
    // place even when the mesh came out the same.
    const auto passes = [this] { return engine.registries().uiPasses; };

    struct Case {
        const char* what;
        std::function<void()> change;
        // False for moves and scales: meshes are in local units, so where the rectangle ends up on
        // screen does not alter them.
        bool looks;       ///< whether the next frame goes over the graphics
        float rightAfter; ///< the bar's right edge after that frame, local units
    };
    // The cases build on each other. A top of 600 gives an edge at 300; anchoring the middle to
    // its right half leaves 300 units, so 150; a pivot on the bar's left edge turns that into 300.
    // Without the middle's rect transform the bar spans the canvas, 1920. That case has to stay
    // last, because `inner` must not be used after it.
    const std::vector<Case> cases = {
        {"nothing", [] {}, false, 400},
        {"a move",
         [&] {
             outer->anchoredPosition = {50, 0};
         },
         false, 400},
        {"a scale",
         [&] {
             outer->gameObject().setLocalScale({2, 2, 1});
         },
         false, 400},
        {"the same size again",
         [&] {
             outer->sizeDelta = {800, 200};
         },
         false, 400},
        {"the top's size",
         [&] {
             outer->sizeDelta = {600, 200};
         },
         true, 300},
        {"the middle's anchors",
         [&] {
             inner->setAnchors({0.5f, 0}, {1, 1});
         },
         true, 150},
        {"the bar's pivot",
         [&] {
             barRect->pivot = {0, 0.5f};
         },
         true, 300},
        {"the bar's colour",
         [&] {
             bar->setColor({0, 0, 1, 1});
         },
         true, 300},
        {"a rect transform above it gone", [&] { engine.destroy(inner); }, true, 1920},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes up whatever the case before left to do, so that the count below starts from a
        // quiet state.
        frame();
        const auto before = passes();
        c.change();
        frame();
        frame(); // a component destroyed between frames is gone once the first one's phases end
        // Spans both frames, so a case that should cause no pass must cause none in either of
        // them.
        EXPECT_EQ(passes() != before, c.looks);
        EXPECT_FLOAT_EQ(bar->mesh().vertex(2).position.x, c.rightAfter);
        EXPECT_FALSE(bar->needsRebuild());
    }
}

TEST_F(UiTest, ACanvasLooksOnlyAtTheGraphicsThatAskedToRebuild)
{
    // Two canvases of many graphics: a colour set on one graphic is that graphic's rebuild alone.
    Canvas* other = engine.createObject("Other")->addComponent<Canvas>();
    std::vector<Image*> mine;
    std::vector<Image*> theirs;
    for (int i = 0; i < 8; ++i) {
        mine.push_back(image("mine" + std::to_string(i), {10, 10}));
        theirs.push_back(image("theirs" + std::to_string(i), {10, 10}, {}, &other->gameObject()));
    }
    // Lets both canvases build their new meshes and come to rest. The count is that of the latest
    // frame, so it reads 0 only when nothing has asked since.
    frame();
    frame();
    ASSERT_EQ(canvas->graphicsLookedAt(), 0U);
    ASSERT_EQ(other->graphicsLookedAt(), 0U);

    mine[3]->setColor({0, 1, 0, 1});
    mine[3]->setColor({0, 0, 1, 1}); // asked twice, looked at once
    frame();
    EXPECT_EQ(canvas->graphicsLookedAt(), 1U);
    EXPECT_EQ(other->graphicsLookedAt(), 0U);
    EXPECT_EQ(mine[3]->mesh().vertex(0).color, Color32::from({0, 0, 1, 1}));
    EXPECT_FALSE(mine[3]->needsRebuild());

    // A size anywhere may reach any rectangle: every graphic is looked at.
    mine[5]->rectTransform().sizeDelta = {20, 20};
    frame();
    // Counts this canvas's own eight graphics. The changed square is 20 wide about its pivot, so
    // its right edge is at 10.
    EXPECT_EQ(canvas->graphicsLookedAt(), mine.size());
    EXPECT_FLOAT_EQ(mine[5]->mesh().vertex(2).position.x, 10);

    // One that asks and is then destroyed is not looked at (the canvas gathers its list again).
    theirs[2]->setColor({1, 0, 0, 1});
    // The vector still holds this pointer, which must not be followed any more; that is why the
    // expected count is the vector's size less one.
    engine.destroy(&theirs[2]->gameObject());
    frame();
    frame();
    EXPECT_EQ(other->graphics().size(), theirs.size() - 1);
    // Asks after the list was gathered again, to show that a graphic which stayed still reaches
    // its canvas, and by itself.
    theirs[4]->setColor({1, 0, 0, 1});
    frame();
    EXPECT_EQ(other->graphicsLookedAt(), 1U);
    EXPECT_FALSE(theirs[4]->needsRebuild());
}

TEST_F(UiTest, RadialFillsSweepFromTheirOrigin)
{
    Image* timer = image("timer", {100, 100});
    timer->setType(Image::Type::Filled);
    timer->setFillMethod(Image::FillMethod::Radial360);
    timer->setFillOrigin(2); // top
    struct Case {
        float amount;
        bool clockwise;
        int vertices;
        Vec2 last;
    };
    // The vertices are the centre, the start at the top, the corners passed and the end of the
    // sweep. A clockwise quarter gives the centre, (0, 50), (50, 50) and (50, 0), so four. An
    // eighth ends right on the corner, which is not repeated, so three.
    for (const Case c : {Case{0.25f, true, 4, {50, 0}}, Case{0.25f, false, 4, {-50, 0}},
                         Case{0.5f, true, 5, {0, -50}}, Case{0.125f, true, 3, {50, 50}}}) {
        timer->setFillAmount(c.amount);
        timer->setFillClockwise(c.clockwise);
        // Rebuilds directly instead of running a frame, since only the mesh is looked at.
        timer->rebuild();
        const VertexHelper& m = timer->mesh();
        ASSERT_EQ(m.currentVertCount(), c.vertices) << c.amount;
        // The triangles fan out from vertex 0, so n vertices make n - 2 triangles of three indices
        // each: 5 vertices give 9 indices.
        EXPECT_EQ(m.currentIndexCount(), (c.vertices - 2) * 3);
        EXPECT_EQ(m.vertex(0).position.xy(), (Vec2{0, 0}));
        EXPECT_NEAR(m.vertex(1).position.y, 50, 1e-3f) << "starts at the top";
        EXPECT_NEAR(m.vertex(c.vertices - 1).position.x, c.last.x, 1e-3f) << c.amount;
        EXPECT_NEAR(m.vertex(c.vertices - 1).position.y, c.last.y, 1e-3f) << c.amount;
    }
}

TEST_F(UiTest, ACanvasDrawsLaterSiblingsOnTopAndMasksClipTheirChildren)
{
    Screen::setSize(320, 180);
    // The same as the screen size, so the scale is 1 and the positions below can be read as
    // pixels.
    canvas->referenceResolution = {320, 180};
    OffscreenRenderer out(320, 180);
    ASSERT_TRUE(out.valid());
    image("red", {100, 100})->setColor({1, 0, 0, 1});
    image("blue", {50, 50})->setColor({0, 0, 1, 1});
    Image* faded = image("faded", {20, 20}, {100, 0});
    faded->setColor({0, 1, 0, 0.5f});
    // Covers pixels 0 to 40 across and 140 to 180 down. Its child is 100 wide about the window's
    // middle and would reach x = 70, so at (60, 160) it is the mask alone that leaves the
    // background showing.
    RectTransform* window = place("window", {0, 0}, {0, 0}, {0, 0}, {40, 40});
    window->gameObject().addComponent<RectMask>();
    image("clipped", {100, 100}, {}, &window->gameObject())->setColor({1, 1, 0, 1});
    // The frame has to come first, because it brings the meshes up to date that drawOverlay() then
    // draws.
    frame();
    out.renderer().clear({0, 0, 0, 1});
    canvas->drawOverlay(out.renderer());

    // Leaves alpha out and allows a small difference, since a blended half such as the faded green
    // is rounded when it is stored in the picture.
    const auto near = [](Color a, Color b) {
        return std::fabs(a.r - b.r) < 0.02f && std::fabs(a.g - b.g) < 0.02f && std::fabs(a.b - b.b) < 0.02f;
    };
    EXPECT_TRUE(near(out.pixel(160, 90), {0, 0, 1, 1})) << "the later sibling on top";
    // x = 125 is inside the red square, 110 to 210, and left of the blue one, 135 to 185.
    EXPECT_TRUE(near(out.pixel(125, 90), {1, 0, 0, 1}));
    EXPECT_TRUE(near(out.pixel(260, 90), {0, 0.5f, 0, 1})) << "alpha blends";
    EXPECT_TRUE(near(out.pixel(20, 160), {1, 1, 0, 1})) << "inside the mask";
    EXPECT_TRUE(near(out.pixel(60, 160), {0, 0, 0, 1})) << "outside the mask";
    EXPECT_TRUE(near(out.pixel(20, 100), {0, 0, 0, 1})) << "outside the mask";
}

TEST_F(UiTest, AMeasuredLineHasTheSizeOfItsPicture)
{
    // A line, or lines broken at newlines, is placed by its measured size before its picture
    // exists: the two must agree exactly.
    struct Case {
        const char* text;
        int fontSize;
        float outline;
    };
    const Case cases[] = {
        {"0", 36, 0},
        {"LEVEL 12", 28, 0},
        {"FIGHT!", 220, 6},
        {"+25", 60, 3},
        {"Brute", 44, 0},
        {"x", 10, 1},
        {"1200", 72, 4},
        {"Tab, arrows or d-pad", 30, 0},
        {"  spaced  ", 40, 2},
        {"ÄÖÜ é ß", 48, 0},
        {"g y j q", 90, 5},
        {"WWW iii", 64, 0},
        {"ROUND 2\nTO PLAYER 1", 150, 6},
        {"PLAYER 2\nWINS THE MATCH", 37, 0},
        {"\nlow", 64, 3},
        {"gap\n\nbelow", 20, 1},
        {"a\nwider line\nb", 100, 0},
        {"trailing\n", 48, 2}, // measured by its picture
    };
    RectTransform* rt = place("label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {1800, 300});
    auto* text = rt->gameObject().addComponent<Text>();
    for (const Case& c : cases) {
        text->setText(c.text);
        text->setFontSize(c.fontSize);
        text->setOutline(c.outline);
        // Must come before mainTexture(): once the picture exists, the size could be taken from it
        // and the comparison would prove nothing.
        const Vec2 measured = text->preferredSize();
        const std::shared_ptr<Texture> picture = text->mainTexture();
        // The plain white texture would mean that no picture was made for the text.
        ASSERT_NE(picture, Texture::white()) << c.text;
        // Asks again now that the picture is there and compares without a tolerance.
        EXPECT_EQ(text->preferredSize(), measured)
            << c.text << " at " << c.fontSize << ", outline " << c.outline;
    }
}

TEST_F(UiTest, TextRendersOnlyWhenWhatItShowsChanges)
{
    RectTransform* rt = place("label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 100});
    auto* text = rt->gameObject().addComponent<Text>();
    text->setText("Stick\nFight");
    text->setFontSize(40);
    frame();
    EXPECT_EQ(text->renderCount(), 0) << "lines not drawn yet need no picture";
    text->setText("Stick Fight");
    frame();
    // One rectangle for the whole line, not one per letter.
    ASSERT_EQ(text->mesh().currentVertCount(), 4) << "the bundled font measures";
    const Vec2 size = text->preferredSize();
    EXPECT_GT(size.x, 100);
    EXPECT_GT(size.y, 30);
    EXPECT_EQ(text->renderCount(), 0) << "a line not drawn yet needs no picture";
    (void)text->mainTexture(); // as drawing asks for it
    EXPECT_EQ(text->renderCount(), 1);

    text->setColor({1, 1, 1, 0.5f}); // alpha only
    frame();
    (void)text->mainTexture();
    EXPECT_EQ(text->renderCount(), 1);
    // The colour goes into the vertices and not into the picture, so fading needs no new
    // rendering. 0.5 * 255 = 127.5 is rounded to 128.
    EXPECT_EQ(text->mesh().vertex(0).color.a, 128);

    // Two changes cost one rendering, because the work waits until the texture is asked for. The
    // second of the two asks below gets the picture already made.
    text->setText("Stick Fight!");
    text->setOutline(2);
    frame();
    (void)text->mainTexture();
    (void)text->mainTexture();
    EXPECT_EQ(text->renderCount(), 2);

    text->setAlignment(Text::Alignment::UpperLeft);
    frame();
    // The rectangle is 600 x 100 around a central pivot, so its left edge is at -300 and its top
    // at 50.
    EXPECT_FLOAT_EQ(text->mesh().vertex(0).position.x, -300);
    EXPECT_FLOAT_EQ(text->mesh().vertex(1).position.y, 50);

    text->setText("");
    frame();
    EXPECT_EQ(text->mesh().currentVertCount(), 0);
    EXPECT_FALSE(text->raycastTarget) << "labels let pointers through";
}

// --- what is drawn follows every change -------------------------------------------------------

/// A small canvas drawn into a picture: a panel with a red square in its middle.
class UiDrawingTest : public UiTest {
protected:
    UiDrawingTest()
    {
        // The base constructor has already set up the canvas for the large screen. Screen and
        // reference size are brought down together, so the scale stays 1 and one unit is one
        // pixel.
        Screen::setSize(320, 180);
        canvas->referenceResolution = {320, 180};
        panel = place("panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100});
        square = image("square", {40, 40}, {}, &panel->gameObject());
        square->setColor(RED);
    }

    /// Runs a frame and draws the canvas.
    void draw()
    {
        frame();
        // Without clearing, a graphic that has vanished would still be there from the drawing
        // before.
        out.renderer().clear({0, 0, 0, 1});
        canvas->drawOverlay(out.renderer());
    }
    /// The pixel at (x, y) of the last drawing, rounded to whole channels.
    [[nodiscard]] Color at(int x, int y) const
    {
        const Color c = out.pixel(x, y);
        // Whole channels can be compared exactly with the colour constants. Alpha is fixed at 1
        // and so plays no part. Half-blended colours are lost here, whereas picture() keeps the
        // values as they are.
        return {std::round(c.r), std::round(c.g), std::round(c.b), 1};
    }
    /// Every pixel of the last drawing.
    [[nodiscard]] std::vector<Color> picture() const
    {
        std::vector<Color> pixels;
        for (int y = 0; y < 180; ++y) {
            // Goes row by row, so pixel (x, y) is entry y * 320 + x; two pictures can be compared
            // as plain vectors.
            for (int x = 0; x < 320; ++x) {
                pixels.push_back(out.pixel(x, y));
            }
        }
        return pixels;
    }

    static constexpr Color RED{1, 0, 0, 1};
    static constexpr Color BLUE{0, 0, 1, 1};
    static constexpr Color BLACK{0, 0, 0, 1};

    OffscreenRenderer out{320, 180};
    RectTransform* panel = nullptr;
    Image* square = nullptr;
};

TEST_F(UiDrawingTest, EveryChangeOfAGraphicOrOfAParentReachesTheScreen)
{
    ASSERT_TRUE(out.valid());
    struct Case {
        const char* name;
        std::function<void()> change;
        int x = 0; ///< a pixel that changes
        int y = 0;
        Color after;                             ///< what it shows after the change
        // Needed where the change shows only from another starting point, such as a mask over a
        // square that would otherwise fit inside it.
        std::function<void()> prepare = nullptr; ///< before the first drawing
    };
    // The square covers pixels 140..179 x 70..109 of the 320 x 180 picture.
    const std::vector<Case> cases = {
        {"colour", [this] { square->setColor(BLUE); }, 160, 90, BLUE},
        {"alpha 0",
         [this] {
             square->setColor({1, 0, 0, 0});
         },
         160, 90, BLACK},
        {"tint",
         [this] {
             square->setTint({0, 0, 0, 0});
         },
         160, 90, BLACK},
        {"fill",
         [this] {
             square->setType(Image::Type::Filled);
             square->setFillMethod(Image::FillMethod::Horizontal);
             // The left half, up to pixel 160, stays, so pixel 170 turns black.
             square->setFillAmount(0.5f);
         },
         170, 90, BLACK},
        {"size",
         [this] {
             square->rectTransform().sizeDelta = {80, 40};
         },
         125, 90, RED},
        {"position",
         [this] {
             square->rectTransform().anchoredPosition = {-100, 0};
         },
         60, 90, RED},
        {"anchors",
         [this] {
             // Moves the square's middle to the panel's bottom left corner at pixel (110, 140), so
             // it covers 90 to 130 across and 120 to 160 down.
             square->rectTransform().setAnchors({0, 0}, {0, 0});
         },
         110, 130, RED},
        {"pivot",
         [this] {
             // The pivot stays on the panel's centre, so the square now extends right and up from
             // there: 160 to 200 across and 50 to 90 down.
             square->rectTransform().pivot = {0, 0};
         },
         190, 80, RED},
        {"parent's position",
         [this] {
             panel->anchoredPosition = {100, 0};
         },
         260, 90, RED},
        {"parent's size",
         [this] {
             // The square is stretched over the panel beforehand, so it grows with it from 100 to
             // 300 wide, pixels 10 to 310.
             panel->sizeDelta = {300, 100};
         },
         20, 90, RED, [this] { square->rectTransform().stretch(); }},
        {"parent's scale",
         [this] {
             panel->gameObject().setLocalScale({3, 3, 1});
         },
         110, 90, RED},
        {"canvas scale",
         [this] {
             // Half the reference size doubles the canvas scale, so the square covers 120 to 200.
             canvas->referenceResolution = {160, 90};
         },
         125, 90, RED},
        {"deactivated", [this] { square->gameObject().setActive(false); }, 160, 90, BLACK},
        {"parent deactivated", [this] { panel->gameObject().setActive(false); }, 160, 90, BLACK},
        {"disabled", [this] { square->setEnabled(false); }, 160, 90, BLACK},
        {"destroyed", [this] { engine.destroy(&square->gameObject()); }, 160, 90, BLACK},
        {"sprite",
         [this] {
             const std::uint8_t blue[4] = {0, 0, 255, 255};
             // The colour multiplies the sprite's pixels. White lets the blue through, while the
             // red set earlier would turn it black.
             square->setColor({1, 1, 1, 1});
             square->setSprite(Sprite::create(Texture::fromPixels(1, 1, blue)));
         },
         160, 90, BLUE},
        {"moved under another parent",
         [this] {
             RectTransform* corner = place("corner", {0, 0}, {0, 0}, {0, 0}, {50, 50});
             frame();
             // Anchors and offset are kept in the move, so the square is centred in its new
             // parent, which covers 0 to 50 across and 130 to 180 down: at (25, 155).
             square->gameObject().setParent(&corner->gameObject());
         },
         25, 155, RED},
        {"moved above a later sibling",
         [this] {
             // Added within the change, since the first drawing must show red in the middle. `top`
             // comes later than the cover, so moving the panel there brings the square out in
             // front. The middle is red both times, and it is the blue around it that makes the
             // pictures differ.
             image("cover", {100, 100})->setColor(BLUE);
             frame();
             RectTransform* top = place("top", {0, 0}, {1, 1}, {0.5f, 0.5f}, {});
             panel->gameObject().setParent(&top->gameObject());
         },
         160, 90, RED},
        {"a mask above", [this] { panel->gameObject().addComponent<RectMask>(); }, 70, 90, BLACK,
         [this] {
             // At 200 wide the square covers 60 to 260 and sticks out of the panel, which covers
             // 110 to 210, so pixel 70 tells whether the mask cuts it.
             square->rectTransform().sizeDelta = {200, 40};
         }},
        {"the mask gone", [this] { engine.destroy(panel->gameObject().getComponent<RectMask>()); }, 70, 90,
         RED,
         [this] {
             square->rectTransform().sizeDelta = {200, 40};
             panel->gameObject().addComponent<RectMask>();
         }},
        {"a new graphic",
         [this] {
             image("new", {20, 20}, {100, 50})->setColor(BLUE);
         },
         260, 40, BLUE},
    };
    // The lambdas read `panel` and `square` when they run, so they act on the pair made anew at
    // the end of the round before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.prepare) {
            c.prepare();
        }
        draw();
        // Each round has to start from a visible red square; otherwise an expected black could be
        // there without the change having done anything.
        ASSERT_EQ(at(160, 90), RED);
        const std::vector<Color> before = picture();
        c.change();
        draw();
        EXPECT_EQ(at(c.x, c.y), c.after);
        EXPECT_TRUE(picture() != before) << "the drawing changed";

        // Back to the start for the next case.
        for (GameObject* child : std::vector<GameObject*>(canvas->gameObject().children())) {
            // The loop runs over a copy of the child list, so a change to the canvas's own list
            // during it does no harm.
            engine.destroy(child);
        }
        frame();
        // The one change made to the canvas itself, by the canvas scale case, is undone here; the
        // others went with the destroyed objects.
        canvas->referenceResolution = {320, 180};
        panel = place("panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100});
        square = image("square", {40, 40}, {}, &panel->gameObject());
        square->setColor(RED);
    }
}

TEST_F(UiDrawingTest, ACanvasDisabledWhileItsGraphicsGoDrawsWhatIsLeft)
{
    ASSERT_TRUE(out.valid());
    // Has the canvas gather the square first, so that it knows the square when it is disabled.
    draw();
    canvas->setEnabled(false);
    engine.destroy(&square->gameObject());
    frame();
    canvas->rebuildGraphics(); // must not touch the square, freed while the canvas was not told
    canvas->setEnabled(true);
    draw();
    EXPECT_EQ(at(160, 90), BLACK);
    // The panel has no graphic of its own, so nothing is left in the list.
    EXPECT_TRUE(canvas->graphics().empty());
}

TEST_F(UiDrawingTest, WhatIsNotSeenIsNotDrawnButStillTakesThePointer)
{
    ASSERT_TRUE(out.valid());
    auto* trigger = square->gameObject().addComponent<EventTrigger>();
    int downs = 0;
    trigger->pointerDown.attach([&](PointerEventData&) { ++downs; });
    square->setColor({1, 0, 0, 0});
    draw();
    EXPECT_EQ(at(160, 90), BLACK);
    tap({160, 90});
    EXPECT_EQ(downs, 1) << "transparent, still a target";

    // Off the screen and back: the same mesh, drawn again where it can be seen.
    square->setColor(RED);
    // Puts the square's middle at x = 560, wholly outside the 320 pixels of the picture.
    panel->anchoredPosition = {400, 0};
    draw();
    for (int y = 0; y < 180; ++y) {
        for (int x = 0; x < 320; ++x) {
            ASSERT_EQ(at(x, y), BLACK) << x << ", " << y;
        }
    }
    panel->anchoredPosition = {};
    draw();
    EXPECT_EQ(at(160, 90), RED);
    // Neither turning transparent nor leaving the screen takes a graphic out of the canvas's list.
    EXPECT_EQ(canvas->graphics(), (std::vector<Graphic*>{square}));
}

} // namespace
