/*
 * Builds small layouts on two stacked canvases and compares the list of messages
 * `LayoutAudit::faults` returns with the one expected, then checks how `SafeArea` shrinks a layout
 * to make room for a strip, and which texts `Screen::parseSize` accepts. The fixture's helpers add
 * buttons and a top strip, and one fixture instance serves a whole table of cases, so the canvases
 * are emptied before each case. Positions are in canvas units from the bottom left of the parent,
 * not in screen pixels. The screen size and the log's quiet flag are set through static calls and
 * are not part of the engine each test owns.
 */
#include "engine/ui/LayoutAudit.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/UiBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

/// A 1920 x 1080 canvas on a 1280 x 720 screen, and an overlay canvas above it.
class LayoutAuditTest : public ::testing::Test {
public:
    LayoutAuditTest()
    {
        Log::setQuiet(true);
        // Set anew for each test, because the safe area test leaves another size behind.
        Screen::setSize(1280, 720);
        canvas = engine.createObject("Canvas");
        canvas->addComponent<Canvas>();
        overlay = engine.createObject("Overlay");
        // Sorts the overlay above the first canvas, so what lies on it can cover that canvas's
        // buttons.
        overlay->addComponent<Canvas>()->sortingOrder = 10;
    }
    ~LayoutAuditTest() override { Log::setQuiet(false); }

    /// A button centred at `at` from the bottom left of `parent` (the canvas by default).
    GameObject* button(const std::string& name, Vec2 at, Vec2 size = {200, 100}, GameObject* parent = nullptr)
    {
        Image* face = UiBuilder(engine).image(parent ? parent : canvas, name, at, size, {1, 1, 1, 1});
        face->gameObject().addComponent<Button>();
        return &face->gameObject();
    }
    /// A strip across the top of the screen on the overlay, as a banner is.
    GameObject* topStrip(float height)
    {
        Image* strip = UiBuilder(engine).image(overlay, "banner", {}, {}, {0, 0, 0, 1});
        RectTransform& rt = strip->rectTransform();
        // Both anchors lie on the parent's top edge and the pivot on the strip's own top. A
        // `sizeDelta` of 0 across thus means the parent's full width, and the strip hangs down by
        // `height`: 96 covers y from 984 to 1080 on a canvas 1080 high.
        rt.setAnchors({0, 1}, {1, 1});
        rt.pivot = {0.5f, 1};
        rt.sizeDelta = {0, height};
        rt.anchoredPosition = {};
        return &strip->gameObject();
    }
    /// Empties both canvases.
    void clear()
    {
        for (GameObject* root : {canvas, overlay}) {
            // Walks a copy of the child list, so destroying a child cannot disturb the loop.
            for (GameObject* child : std::vector<GameObject*>(root->children())) {
                engine.destroy(child);
            }
        }
        // Runs a frame between the destroying and the next build, so that a case starts from empty
        // canvases.
        engine.frame(1.0 / 60);
    }
    [[nodiscard]] Strings faults() const { return LayoutAudit::faults(engine); }

    Engine engine;
    GameObject* canvas = nullptr;
    GameObject* overlay = nullptr;
};

TEST_F(LayoutAuditTest, NamesEachElementOutOfPlace)
{
    struct Case {
        const char* what;
        // Gets the fixture as an argument, since the lambdas in the table capture nothing.
        std::function<void(LayoutAuditTest&)> build;
        Strings expected;
    };
    const Case cases[] = {
        {"apart and inside",
         [](LayoutAuditTest& t) {
             t.button("a", {300, 300}), t.button("b", {600, 300});
         },
         {}},
        {"edges touching",
         [](LayoutAuditTest& t) {
             // The first spans x 200 to 400 and the second 400 to 600: a shared edge is no
             // overlap.
             t.button("a", {300, 300}), t.button("b", {500, 300});
         },
         {}},
        {"past the right edge, as the old EXIT pill",
         [](LayoutAuditTest& t) {
             // The right edge is at 1805 + 122.5 = 1927.5, past 1920.
             t.button("exit", {1805, 70}, {245, 76});
         },
         {"Canvas/exit: past the screen's right edge"}},
        {"past the top and left",
         [](LayoutAuditTest& t) {
             // Spans x from -40 and y up to 1110, so one message names both edges.
             t.button("corner", {60, 1060});
         },
         {"Canvas/corner: past the screen's left, top edge"}},
        {"overlapping, named once",
         [](LayoutAuditTest& t) {
             t.button("a", {300, 300}), t.button("b", {400, 320});
         },
         {"Canvas/a: overlaps Canvas/b"}},
        {"under a banner",
         [](LayoutAuditTest& t) {
             // The button's top is at 930 + 64 = 994, 10 above the strip's lower edge at 984.
             t.button("back", {110, 930}, {128, 128});
             t.topStrip(96);
         },
         {"Canvas/back: under Overlay/banner"}},
        {"under a label that takes pointers",
         [](LayoutAuditTest& t) {
             t.button("gp", {415, 70}, {245, 76});
             UiBuilder(t.engine).image(t.canvas, "name", {560, 110}, {600, 60}, {1, 1, 1, 1});
         },
         {"Canvas/gp: under Canvas/name"}},
        {"a label of another button sticking out over one",
         [](LayoutAuditTest& t) {
             t.button("a", {300, 300});
             GameObject* b = t.button("b", {520, 300});
             // The buttons are 20 apart, but the caption is centred on the left edge of `b` and
             // spans x 370 to 470, covering the last 30 of `a`.
             UiBuilder(t.engine).image(b, "caption", {0, 50}, {100, 40}, {1, 1, 1, 1});
         },
         {"Canvas/a: under Canvas/b/caption"}},
        {"the label of an overlapping button counts as the button's overlap",
         [](LayoutAuditTest& t) {
             t.button("a", {300, 300});
             GameObject* b = t.button("b", {450, 300});
             // Here the caption spans x 360 to 540 and covers part of `a` too, yet only the
             // overlap of the two buttons may be listed.
             UiBuilder(t.engine).image(b, "caption", {100, 50}, {180, 60}, {1, 1, 1, 1});
         },
         {"Canvas/a: overlaps Canvas/b"}},
        {"under an open panel only the panel counts",
         [](LayoutAuditTest& t) {
             // Reaches x = 2000, which would be a fault if the panel did not cover the canvas.
             t.button("hidden", {1900, 300});
             Image* dim = UiBuilder(t.engine).image(t.overlay, "dim", {}, {}, {0, 0, 0, 0.5f});
             dim->rectTransform().stretch();
             t.button("close", {960, 540}, {200, 100}, &dim->gameObject());
         },
         {}},
        {"clipped away by a mask",
         [](LayoutAuditTest& t) {
             Image* view = UiBuilder(t.engine).image(t.canvas, "view", {960, 540}, {400, 400}, {0, 0, 0, 0});
             view->raycastTarget = false;
             view->gameObject().addComponent<RectMask>();
             // Placed from the bottom left of `view`, at (760, 340), so its centre is (1960, 540):
             // outside the mask and past the screen's edge, yet no fault.
             t.button("far", {1200, 200}, {200, 100}, &view->gameObject());
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear();
        c.build(*this);
        // Compares the whole list, so an extra message fails a case just as a missing one does.
        EXPECT_EQ(faults(), c.expected);
    }
}

TEST_F(LayoutAuditTest, ALayoutInASafeAreaFitsBelowTheBannerOnEveryScreen)
{
    struct Size {
        int width;
        int height;
    };
    for (const Size size :
         {Size{1280, 720}, Size{2520, 1080}, Size{1280, 600}, Size{1024, 768}, Size{720, 1280}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        // Comes before `clear()`, whose frame then already runs at the new size.
        Screen::setSize(size.width, size.height);
        clear();
        GameObject* layout = &UiBuilder(engine).box(canvas, "layout", {960, 540}, {1920, 1080})->gameObject();
        auto* area = layout->addComponent<SafeArea>();
        // The header row and the corners of a 1920 x 1080 layout.
        button("back", {110, 930}, {128, 128}, layout);
        // Like `back`, it reaches y = 994 unscaled and would lie under the strip, so an empty
        // fault list needs the layout to have shrunk.
        button("addCoin", {1830, 930}, {128, 128}, layout);
        button("fb", {162, 60}, {245, 72}, layout);
        button("exit", {1757, 60}, {245, 72}, layout);
        topStrip(96);
        // Called directly once the strip exists, as no frame runs between the build and the
        // checks.
        area->fit();
        EXPECT_EQ(faults(), Strings{});
        EXPECT_LE(area->fittedScale(), 1.0f);
        // Nothing is shrunk more than the screen and the strip need.
        const Vec2 room = Canvas::sizeOf(canvas->getComponent<Canvas>());
        // The tightest of three limits: no enlarging, the width, and the height left under the
        // strip. A canvas of 1920 x 1080 gives min(1, 1, 984 / 1080), about 0.911.
        EXPECT_NEAR(area->fittedScale(), std::min({1.0f, room.x / 1920, (room.y - 96) / 1080}), 1e-4f);
    }
}

TEST_F(LayoutAuditTest, ASafeAreaTakesItsPlaceBackWhenTheBannerGoes)
{
    GameObject* layout = &UiBuilder(engine).box(canvas, "layout", {960, 540}, {1920, 1080})->gameObject();
    auto* area = layout->addComponent<SafeArea>();
    GameObject* banner = topStrip(96);
    engine.frame(1.0 / 60);
    EXPECT_NEAR(area->fittedScale(), (1080.0f - 96) / 1080, 1e-4f);
    // Hiding the strip is enough: the next frame must bring back both the full scale and the
    // position, without a call to `fit()`.
    banner->setActive(false);
    engine.frame(1.0 / 60);
    EXPECT_FLOAT_EQ(area->fittedScale(), 1);
    EXPECT_EQ(layout->getComponent<RectTransform>()->anchoredPosition.value(), (Vec2{0, 0}));
}

TEST(ScreenSizeTest, ReadsWholeSidesInRangeOnly)
{
    struct Case {
        const char* text;
        bool valid;
        int width;
        int height;
    };
    // Sides of 100 and 7680 are accepted while 99 and 7681 are refused. The eleven-digit width is
    // more than a 32-bit int holds and must be refused, not wrapped. The zeros of refused texts
    // are never compared.
    for (const Case c :
         {Case{"1280x720", true, 1280, 720}, Case{"720x1280", true, 720, 1280},
          Case{"100x7680", true, 100, 7680}, Case{"99x720", false, 0, 0}, Case{"1280x7681", false, 0, 0},
          Case{"1280*720", false, 0, 0}, Case{"1280x", false, 0, 0}, Case{"x720", false, 0, 0},
          Case{"+1280x720", false, 0, 0}, Case{"1280.5x720", false, 0, 0}, Case{"1280x720x2", false, 0, 0},
          Case{"99999999999x1", false, 0, 0}, Case{"", false, 0, 0}}) {
        SCOPED_TRACE(c.text);
        std::string why;
        const auto size = Screen::parseSize(c.text, why);
        ASSERT_EQ(size.has_value(), c.valid) << why;
        if (size) {
            EXPECT_EQ(size->first, c.width);
            EXPECT_EQ(size->second, c.height);
        } else {
            // A refusal must also give its reason.
            EXPECT_FALSE(why.empty());
        }
    }
}

} // namespace
