/*
 * Exercises a circle image drawn as a disc or a ring: its mesh, its outlines, which taps it takes,
 * and when it rebuilds. The fixture sets up an engine, a canvas and one circle, and the tests set
 * fields on it, then rebuild directly through `build` or by running a frame. Hit tests read the
 * outlines left by the last rebuild, so a build has to come before them once a picture is set. The
 * last test covers the plain base image for comparison.
 */
#include "widgets/CircleImage.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Input.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using Triangle = std::array<int, 3>;

/// A 1920 x 1080 screen (one canvas unit a pixel) with a 200 x 200 circle image in its centre.
class CircleImageTest : public ::testing::Test {
protected:
    CircleImageTest()
    {
        Log::setQuiet(true);
        Screen::setSize(1920, 1080);
        canvas = engine.createObject("Canvas")->addComponent<Canvas>();
        GameObject* o = engine.createObject("circle", &canvas->gameObject());
        // With the default pivot of 0.5 this width gives a radius of 100, the number most tests
        // below count on.
        o->addComponent<RectTransform>()->sizeDelta = {200, 200};
        circle = o->addComponent<CircleImage>();
    }
    ~CircleImageTest() override { Log::setQuiet(false); }

    /// A picture of `w` x `h` white pixels.
    static std::shared_ptr<const Sprite> picture(int w = 4, int h = 4, float pixelsPerUnit = 100)
    {
        // Four bytes a pixel, all 255: opaque white.
        const std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w * h * 4), 255);
        return Sprite::create(Texture::fromPixels(w, h, pixels.data()), {}, {0.5f, 0.5f}, pixelsPerUnit);
    }
    /// The screen pixel of a local point of the circle.
    [[nodiscard]] Vec2 screenOf(Vec2 local) const { return {960 + local.x, 540 - local.y}; }
    // Takes a local point with y up; `screenOf` flips it, as screen y runs down. Local (0, -85)
    // becomes pixel (960, 625).
    [[nodiscard]] bool hits(Vec2 local) { return circle->isRaycastLocationValid(screenOf(local)); }

    // Rebuilds at once, whether or not the circle is marked dirty, so a test can set plain fields
    // and call this. The result refers to the circle's own mesh: read it before the next build.
    const VertexHelper& build()
    {
        circle->rebuild();
        return circle->mesh();
    }
    // Counts triangles from the end, `back` 0 being the final one. With 120 indices that is 120 /
    // 3 - 1 = triangle 39.
    static Triangle last(const VertexHelper& m, int back = 0)
    {
        return m.triangle(m.currentIndexCount() / 3 - 1 - back);
    }

    // The canvas and circle pointers below refer to components created through this engine; the
    // fixture does not delete them.
    Engine engine;
    Canvas* canvas = nullptr;
    CircleImage* circle = nullptr;
};

TEST_F(CircleImageTest, MeshCountsAndClosingTriangles)
{
    struct Case {
        const char* name;
        bool fill;
        float fillPercent;
        int segements;
        int vertices;
        int triangles;
        std::vector<Triangle> lastTriangles; ///< the final ones, in order
    };
    // A disc has a centre vertex plus one for each outline point, a ring two for each point. The
    // number of points is the whole part of segments times share: 0.999 of 20 gives 19, so the
    // disc has 20 vertices and 18 triangles. A full share adds the step back to the first point,
    // as in {20, 0, 1}. With a share of zero or less the disc keeps its lone centre vertex, while
    // no segments leave the mesh empty.
    const Case cases[] = {
        {"full disc", true, 1.0f, 20, 21, 20, {{19, 0, 20}, {20, 0, 1}}},
        {"full ring", false, 1.0f, 20, 40, 40, {{39, 38, 1}, {38, 0, 1}}},
        {"half disc", true, 0.5f, 20, 11, 9, {{9, 0, 10}}},
        {"half ring", false, 0.5f, 20, 20, 18, {{17, 16, 19}, {16, 18, 19}}},
        {"almost full disc", true, 0.999f, 20, 20, 18, {{18, 0, 19}}},
        {"empty disc", true, 0.0f, 20, 1, 0, {}},
        {"empty ring", false, 0.0f, 20, 0, 0, {}},
        {"negative share", true, -0.5f, 20, 1, 0, {}},
        {"no segments", true, 1.0f, 0, 0, 0, {}},
        {"negative segments", false, 1.0f, -3, 0, 0, {}},
        {"one segment", true, 1.0f, 1, 2, 1, {{1, 0, 1}}},
    };
    for (const Case& c : cases) {
        circle->fill = c.fill;
        circle->fillPercent = c.fillPercent;
        circle->segements = c.segements;
        const VertexHelper& m = build();
        EXPECT_EQ(m.currentVertCount(), c.vertices) << c.name;
        EXPECT_EQ(m.currentIndexCount(), c.triangles * 3) << c.name;
        for (std::size_t i = 0; i < c.lastTriangles.size(); ++i) {
            // Turns the position in the list into a distance from the end: of two expected
            // triangles, the first is looked up with 1 and the second with 0.
            EXPECT_EQ(last(m, static_cast<int>(c.lastTriangles.size() - 1 - i)), c.lastTriangles[i])
                << c.name;
        }
        for (const int index : m.indices()) {
            EXPECT_LT(index, m.currentVertCount()) << c.name << ": every triangle names a vertex that exists";
        }
    }
}

TEST_F(CircleImageTest, PointsStartOnThePositiveXAxisAndRunCounterClockwise)
{
    // Half of 20 segments gives 10 points, 360 / 20 = 18 degrees apart. The last is at 162
    // degrees, not 180, because the point that would end the tenth step is not added.
    circle->fillPercent = 0.5f;
    const VertexHelper& disc = build();
    EXPECT_EQ(disc.vertex(0).position, (Vec3{0, 0, 0}));
    ASSERT_EQ(circle->outerOutline().size(), 10u);
    for (int k = 0; k < 10; ++k) {
        const float degrees = 18.0f * static_cast<float>(k); // 0 .. 162
        const Vec3 p = circle->outerOutline()[static_cast<std::size_t>(k)];
        EXPECT_NEAR(p.x, 100 * std::cos(degrees * math::DEG_TO_RAD), 1e-3f) << k;
        EXPECT_NEAR(p.y, 100 * std::sin(degrees * math::DEG_TO_RAD), 1e-3f) << k;
        // Vertex 0 is the centre, so outline point k is vertex k + 1.
        EXPECT_EQ(disc.vertex(k + 1).position, p);
    }
    EXPECT_TRUE(circle->innerOutline().empty());

    circle->fill = false;
    circle->fillPercent = 1;
    circle->thickness = 30;
    const VertexHelper& ring = build();
    // Ring vertices alternate inner and outer, so vertex 2 is the inner point of the second step,
    // at 18 degrees. The inner radius is 100 - 30 = 70.
    EXPECT_NEAR(ring.vertex(0).position.x, 70, 1e-4f) << "inner point first";
    EXPECT_NEAR(ring.vertex(1).position.x, 100, 1e-4f);
    EXPECT_NEAR(ring.vertex(2).position.y, 70 * std::sin(18 * math::DEG_TO_RAD), 1e-3f);
    EXPECT_EQ(circle->innerOutline().size(), 20u);
    EXPECT_EQ(circle->outerOutline().size(), 20u);
}

TEST_F(CircleImageTest, TheRadiusIsTheWidthTimesThePivotAndNeverTheHeight)
{
    RectTransform& rt = circle->rectTransform();
    struct Case {
        float pivotX;
        Vec2 size;
        float radius;
    };
    // The second case cuts the height to 40 and still expects 200 * 0.5 = 100. A pivot of 0
    // collapses the outline onto the origin, and a pivot of 1 makes the radius the full width.
    for (const Case c : {Case{0.5f, {200, 200}, 100}, Case{0.5f, {200, 40}, 100}, Case{0.0f, {200, 200}, 0},
                         Case{1.0f, {200, 10}, 200}}) {
        rt.pivot = {c.pivotX, 0.5f};
        rt.sizeDelta = c.size;
        build();
        float largest = 0;
        for (const Vec3& p : circle->outerOutline()) {
            largest = std::max(largest, std::hypot(p.x, p.y));
        }
        EXPECT_NEAR(largest, c.radius, 1e-3f) << "pivot x " << c.pivotX << ", height " << c.size.y;
    }
}

TEST_F(CircleImageTest, TextureCoordinatesAndColours)
{
    circle->setColor({1, 0.5f, 0, 0.25f});
    for (const UIVertex& v : build().vertices()) {
        EXPECT_EQ(v.uv0, (Vec2{0, 0})) << "no picture: every coordinate is (0, 0)";
        // Channels are rounded, not cut off: 0.5 * 255 = 127.5 becomes 128 and 0.25 * 255 = 63.75
        // becomes 64.
        EXPECT_EQ(v.color, (Color32{255, 128, 0, 64}));
        EXPECT_EQ(v.normal, (Vec3{}));
        EXPECT_EQ(v.uv1, (Vec2{}));
    }

    circle->setSprite(picture());
    const VertexHelper& m = build();
    EXPECT_EQ(m.vertex(0).uv0, (Vec2{0.5f, 0.5f})) << "the centre maps to the picture's centre";
    // Vertex 1 is the first outline point: 100 / 200 + 0.5 = 1 across, and 0 / 200 + 0.5 = 0.5 up.
    EXPECT_NEAR(m.vertex(1).uv0.x, 1.0f, 1e-5f) << "(100, 0): the right edge of a 200 wide rectangle";
    EXPECT_NEAR(m.vertex(1).uv0.y, 0.5f, 1e-5f);
    EXPECT_EQ(circle->mainTexture(), circle->sprite()->texture());
}

TEST_F(CircleImageTest, ARingTakesTapsOnlyBetweenItsOutlines)
{
    circle->fill = false;
    // The ring now covers radii from 80 to 100, which decides the points chosen below.
    circle->thickness = 20;
    circle->setSprite(picture());
    EXPECT_FALSE(hits({90, 0})) << "no outline before the first build";
    build();
    EXPECT_TRUE(hits({90, 0}));
    EXPECT_TRUE(hits({0, -85}));
    EXPECT_FALSE(hits({0, 0})) << "the hole";
    EXPECT_FALSE(hits({0, 70}));
    // The distance from the centre is about 106, beyond the radius of 100, though both coordinates
    // are within the rectangle's 100.
    EXPECT_FALSE(hits({75, 75})) << "outside the outline, inside the rectangle's corner";

    // Through the event system: a tap in the hole reaches the button underneath.
    engine.createObject("EventSystem")->addComponent<EventSystem>();
    GameObject* below = engine.createObject("below", &canvas->gameObject());
    below->addComponent<RectTransform>()->sizeDelta = {300, 300};
    below->addComponent<Image>();
    int under = 0;
    below->addComponent<Button>()->onClick.attach([&] { ++under; });
    circle->gameObject().setParent(nullptr);
    circle->gameObject().setParent(&canvas->gameObject()); // now the last child: drawn on top
    int ring = 0;
    circle->gameObject().addComponent<Button>()->onClick.attach([&] { ++ring; });
    // Press and release are both queued before a single frame runs, and that frame must deliver
    // the click.
    const auto tap = [&](Vec2 local) {
        Input::feedPointer({PointerEvent::Kind::Down, screenOf(local), 0});
        Input::feedPointer({PointerEvent::Kind::Up, screenOf(local), 0});
        engine.frame(1.0 / 60);
    };
    tap({0, 0});
    EXPECT_EQ(under, 1);
    EXPECT_EQ(ring, 0);
    // The same two buttons, but at radius 92, on the ring itself: the circle takes the tap and the
    // one below keeps its count.
    tap({-92, 0});
    EXPECT_EQ(ring, 1);
    EXPECT_EQ(under, 1);
}

// The outlines exist after the build, but without a picture they are not consulted: the hole and
// the corner at (99, 99) both count as hits.
TEST_F(CircleImageTest, WithoutAPictureTheWholeRectangleTakesTaps)
{
    circle->fill = false;
    build();
    EXPECT_TRUE(hits({0, 0}));
    EXPECT_TRUE(hits({99, 99}));
}

TEST_F(CircleImageTest, APartDiscTakesTapsBetweenItsArcAndTheChord)
{
    circle->setSprite(picture());
    circle->fillPercent = 0.5f; // 0 .. 162 degrees
    build();
    // The chord runs from about (-95.1, 30.9) to (100, 0). It is about 15.8 high at x = 0 and 28.5
    // at x = -80, so this point and the next lie above it, inside the arc.
    EXPECT_TRUE(hits({0, 50}));
    EXPECT_TRUE(hits({-80, 40}));
    EXPECT_FALSE(hits({0, -50}));
    EXPECT_FALSE(hits({-97, 5})) << "beyond the chord from 162 degrees back to 0";
}

TEST_F(CircleImageTest, APointLevelWithAnOutlinePointCountsOnce)
{
    // Four segments: a diamond with points at (100, 0), (0, 100), (-100, 0), (0, -100).
    circle->setSprite(picture());
    circle->segements = 4;
    build();
    // The horizontal line through this point meets the outline at a corner, where two edges join.
    // Counting both edges would make the point look outside.
    EXPECT_TRUE(hits({0, 0}));
    EXPECT_TRUE(hits({50, 0}));
    EXPECT_TRUE(hits({-50, 0}));
    EXPECT_FALSE(hits({-150, 0})) << "left of the diamond on the line through two of its points";
    EXPECT_FALSE(hits({0, 100})) << "the top point itself: the half-open rule leaves it out";
    EXPECT_TRUE(hits({0, -99}));
}

TEST_F(CircleImageTest, ThicknessIsClampedEveryFrameWithoutARebuild)
{
    circle->fill = false;
    // The first frame carries out the pending first build, so the later checks show that changing
    // the thickness asks for no other.
    engine.frame(1.0 / 60);
    EXPECT_FALSE(circle->needsRebuild());
    circle->thickness = 500;
    engine.frame(1.0 / 60);
    // The upper limit is 100 here, half the rectangle's width, and the lower limit is 0. The clamp
    // writes back to the public field itself.
    EXPECT_FLOAT_EQ(circle->thickness, 100);
    circle->thickness = -4;
    engine.frame(1.0 / 60);
    EXPECT_FLOAT_EQ(circle->thickness, 0);
    EXPECT_FALSE(circle->needsRebuild());
}

TEST_F(CircleImageTest, OutlinesFollowRebuildsOnlyAndKeepTheirStorage)
{
    circle->fill = false;
    build();
    // Remembers the address of the points, to tell a refilled vector from a new one at the end.
    const Vec3* storage = circle->outerOutline().data();
    circle->fill = true; // a field changed in code: the old outlines stay until a rebuild
    // Still the ring's 20 inner points, although the circle is now set to be a disc.
    EXPECT_EQ(circle->innerOutline().size(), 20u);
    circle->setVerticesDirty();
    engine.frame(1.0 / 60);
    EXPECT_TRUE(circle->innerOutline().empty());
    EXPECT_EQ(circle->outerOutline().size(), 20u);
    EXPECT_EQ(circle->outerOutline().data(), storage) << "cleared and refilled, not replaced";
}

TEST_F(CircleImageTest, PicturePropertiesChangeOnlyOnADifferentPicture)
{
    // Uses up the first pending rebuild; otherwise the flag would be set whatever `setSprite` did.
    engine.frame(1.0 / 60);
    EXPECT_FALSE(circle->needsRebuild());
    circle->setSprite(nullptr);
    EXPECT_FALSE(circle->needsRebuild()) << "nothing over nothing";
    const auto disc = picture(64, 32, 200);
    circle->setSprite(disc);
    EXPECT_TRUE(circle->needsRebuild());
    engine.frame(1.0 / 60);
    circle->setSprite(disc);
    EXPECT_FALSE(circle->needsRebuild()) << "the same picture";

    EXPECT_EQ(circle->overrideSprite(), disc) << "falls back to the picture";
    // The picture has 200 pixels per unit, giving a ratio of 2, so its 64 x 32 pixels prefer a
    // size of 32 x 16.
    EXPECT_FLOAT_EQ(circle->pixelsPerUnit(), 2);
    EXPECT_FLOAT_EQ(circle->preferredWidth(), 32);
    EXPECT_FLOAT_EQ(circle->preferredHeight(), 16);
    const auto other = picture(10, 10);
    circle->setOverrideSprite(other);
    EXPECT_TRUE(circle->needsRebuild());
    EXPECT_EQ(circle->overrideSprite(), other);
    // The override is 10 pixels wide with 100 pixels per unit of its own, but the picture's ratio
    // of 2 still applies: 10 / 2 = 5.
    EXPECT_FLOAT_EQ(circle->preferredWidth(), 5) << "the override's size over the picture's pixels per unit";

    // Both have to go, as the override would otherwise still stand in for the missing picture.
    circle->setOverrideSprite(nullptr);
    circle->setSprite(nullptr);
    EXPECT_EQ(circle->mainTexture(), Texture::white());
    EXPECT_FLOAT_EQ(circle->pixelsPerUnit(), 1);
    EXPECT_FLOAT_EQ(circle->preferredWidth(), 0);
    EXPECT_FLOAT_EQ(circle->minWidth(), 0);
    EXPECT_FLOAT_EQ(circle->flexibleHeight(), -1);
    EXPECT_EQ(circle->layoutPriority(), 0);
}

TEST_F(CircleImageTest, APlainBaseImageIsOneQuad)
{
    GameObject* o = engine.createObject("plain", &canvas->gameObject());
    auto* rt = o->addComponent<RectTransform>();
    rt->sizeDelta = {40, 20};
    // Puts the local origin at the bottom left corner, so the expected corners run from (0, 0) to
    // (40, 20).
    rt->pivot = {0, 0};
    auto* image = o->addComponent<BaseImage>();
    image->setColor({0, 1, 0, 1});
    image->rebuild();
    const VertexHelper& m = image->mesh();
    ASSERT_EQ(m.currentVertCount(), 4);
    const Vec3 corners[] = {{0, 0}, {0, 20}, {40, 20}, {40, 0}};
    // The coordinates span the full 0 to 1 without a picture, unlike the circle's, which are then
    // all (0, 0).
    const Vec2 uvs[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(m.vertex(i).position, corners[i]);
        EXPECT_EQ(m.vertex(i).uv0, uvs[i]);
        EXPECT_EQ(m.vertex(i).color, (Color32{0, 255, 0, 255}));
    }
    // The two triangles share the diagonal between corners 0 and 2.
    EXPECT_EQ(m.triangle(0), (Triangle{0, 1, 2}));
    EXPECT_EQ(m.triangle(1), (Triangle{2, 3, 0}));
    // The argument is a screen pixel, in a corner far from the quad, and is still accepted: for a
    // base image without a picture this call does not test the rectangle.
    EXPECT_TRUE(image->isRaycastLocationValid({0, 0}));
}

} // namespace
