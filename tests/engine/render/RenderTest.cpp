// Rendering: tiny scenes drawn by the software renderer into an image in memory, checked pixel by pixel.

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/ImageLibrary.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

#include "ColourDistance.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A 200 x 100 image; a camera of size 5 at the origin shows 20 x 10 units at 10 pixels a unit,
// with the world's origin at pixel (100, 50).
constexpr int W = 200;
constexpr int H = 100;

constexpr Color BACKGROUND{0, 0, 0, 1};
constexpr Color WHITE{1, 1, 1, 1};
constexpr Color RED{1, 0, 0, 1};
constexpr Color GREEN{0, 1, 0, 1};
constexpr Color BLUE{0, 0, 1, 1};

::testing::AssertionResult near(Color expected, Color actual)
{
    // Three steps of a byte channel leave room for rounding: solid() stores 0.5 as 127, since
    // 127.5 loses its fraction, and that reads back as about 0.498.
    return colour::near(expected, actual, 3.0f / 255);
}

/// A picture of `w` x `h` pixels, all of `color`.
std::shared_ptr<Texture> solid(int w, int h, Color color)
{
    // Four bytes a pixel in the order r, g, b, a, rows packed with no gap between them: a 20 x 20
    // picture takes 1600 bytes.
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < w * h; ++i) {
        // The casts cut the fraction off and need channels within 0..1; a larger value would not
        // fit the byte.
        pixels.insert(pixels.end(),
                      {static_cast<std::uint8_t>(color.r * 255), static_cast<std::uint8_t>(color.g * 255),
                       static_cast<std::uint8_t>(color.b * 255), static_cast<std::uint8_t>(color.a * 255)});
    }
    return Texture::fromPixels(w, h, pixels.data());
}

/// At 10 pixels a unit, so a picture `w` pixels wide is `w` / 10 units and `w` screen pixels.
std::shared_ptr<const Sprite> sprite(std::shared_ptr<Texture> texture, Vec2 pivot = {0.5f, 0.5f})
{
    return Sprite::create(std::move(texture), {}, pivot, 10);
}

// Holds one engine and one image of the same size as the Screen, so the camera's screen pixels are
// the image's pixels. A test builds a scene with the add helpers, calls draw() and reads pixels
// back with at(); a later draw() shows whatever was changed in between.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(image.valid());
        Log::setQuiet(true);
        // Keeps the Error lines and drops the rest, so a test can check what was reported. Each
        // line is copied into a string because the view may not outlive the call. The sink holds
        // `this`, so TearDown has to put the previous one back before the fixture goes.
        previousSink = Log::setSink([this](Log::Level level, std::string_view line) {
            if (level == Log::Level::Error) {
                errors.emplace_back(line);
            }
        });
        // The Screen size is shared between tests and one of them changes it, so each test starts
        // by matching it to the image again. With another size the camera would map points to the
        // wrong pixels.
        Screen::setSize(W, H);
    }
    void TearDown() override
    {
        Log::setSink(previousSink);
        Log::setQuiet(false);
    }

    // The size is half the visible height: 5 gives 10 units over the 100 rows, which is the 10
    // pixels a unit that the pixel numbers in the tests rely on.
    Camera* addCamera(float size = 5, Vec2 at = {})
    {
        GameObject* o = engine.createObject("camera");
        o->setPosition(at);
        auto* camera = o->addComponent<Camera>();
        camera->orthographicSize = size;
        camera->backgroundColor = BACKGROUND;
        return camera;
    }
    // The order of calls matters: among sprites with an equal `order`, the one added later is
    // drawn on top.
    SpriteRenderer* addSprite(std::shared_ptr<const Sprite> picture, Vec2 at, Color color = WHITE,
                              int order = 0)
    {
        GameObject* o = engine.createObject("sprite");
        o->setPosition(at);
        auto* r = o->addComponent<SpriteRenderer>();
        r->sprite = std::move(picture);
        r->color = color;
        r->sortingOrder = order;
        return r;
    }
    // Bad JSON fails the test with the parser's message and gives null, so a caller that uses the
    // object has to check it first.
    GameObject* instantiate(const std::string& json)
    {
        std::string error;
        const auto tree = Template::parse(Json::parse(json), "test", error);
        EXPECT_TRUE(tree) << error;
        return tree ? engine.instantiate(*tree) : nullptr;
    }
    // Draws the scene as it stands. No engine.frame() runs here, so no game time passes between
    // two draws and a difference comes from what the test changed.
    void draw() { Graphics::drawFrame(engine, image.renderer()); }
    [[nodiscard]] Color at(int x, int y) const { return image.pixel(x, y); }
    /// How many pixels of row `y` are not the background.
    [[nodiscard]] int widthInRow(int y) const
    {
        // Counts pixels wherever they lie in the row, so two separate sprites add up. A result is
        // one sprite's width only when nothing else crosses the row.
        int count = 0;
        for (int x = 0; x < W; ++x) {
            count += near(BACKGROUND, at(x, y)) ? 0 : 1;
        }
        return count;
    }
    // Compares with the black background, so a black sprite would count as blank too; tests that
    // use this draw something bright.
    [[nodiscard]] bool blank() const
    {
        for (int y = 0; y < H; ++y) {
            if (widthInRow(y) != 0) {
                return false;
            }
        }
        return true;
    }

    // Members are destroyed in reverse order, so the image and its renderer go before the engine.
    Engine engine;
    OffscreenRenderer image{W, H};
    // The Error lines since the test began or since it last cleared the list, in the order they
    // were logged.
    std::vector<std::string> errors;
    Log::Sink previousSink;
};

TEST_F(RenderTest, SpriteAppearsWhereTheCameraMapsIt)
{
    addCamera();
    addSprite(sprite(solid(20, 20, WHITE)), {3, 1}, {1, 0.5f, 0, 1}); // 2 x 2 units around (3, 1)
    draw();
    // (3, 1) is 30 pixels right of the centre and 10 up (y grows down on screen).
    EXPECT_TRUE(near({1, 0.5f, 0, 1}, at(130, 40)));
    // The sprite covers 20 x 20 pixels around (130, 40), so x 120 to 139 and y 30 to 49. These two
    // probes sit one pixel inside opposite corners, and the next two just outside the left and
    // bottom edges.
    EXPECT_TRUE(near({1, 0.5f, 0, 1}, at(121, 31)));
    EXPECT_TRUE(near({1, 0.5f, 0, 1}, at(138, 48)));
    EXPECT_TRUE(near(BACKGROUND, at(118, 40)));
    EXPECT_TRUE(near(BACKGROUND, at(130, 52)));
    EXPECT_TRUE(near(BACKGROUND, at(100, 50)));
    EXPECT_EQ(Graphics::spritesDrawn(), 1);

    // The camera's position is its object's: centred on the sprite, it draws it in the middle.
    Camera::main()->gameObject().setPosition(Vec3{3, 1, 0});
    // With the camera at (3, 1) the sprite's offset from it is zero, so it moves to (100, 50) and
    // covers x 90 to 109, which leaves its old place at x 130 empty.
    draw();
    EXPECT_TRUE(near({1, 0.5f, 0, 1}, at(100, 50)));
    EXPECT_TRUE(near(BACKGROUND, at(130, 40)));
}

TEST_F(RenderTest, CameraBackgroundClearsTheFrame)
{
    addCamera()->backgroundColor = {0.2f, 0.4f, 0.6f, 1};
    draw();
    // Opposite corners, to show that the clear reaches the whole image and not just a part of it.
    EXPECT_TRUE(near({0.2f, 0.4f, 0.6f, 1}, at(0, 0)));
    EXPECT_TRUE(near({0.2f, 0.4f, 0.6f, 1}, at(W - 1, H - 1)));
}

TEST_F(RenderTest, SortingOrderDecidesOverlapAndCreationOrderBreaksTies)
{
    addCamera();
    // One white picture serves all four renderers; the colour seen at a pixel is the colour of the
    // renderer that was drawn last there.
    const auto square = sprite(solid(20, 20, WHITE));
    addSprite(square, {0, 0}, RED, 1);
    addSprite(square, {0, 0}, BLUE, 0); // made later, but lower: below
    draw();
    EXPECT_TRUE(near(RED, at(100, 50)));

    // The second pair stands at pixel x 150, covering 140 to 159, clear of the first pair at 90 to
    // 109, so neither check disturbs the other.
    addSprite(square, {5, 0}, RED, 3);
    addSprite(square, {5, 0}, GREEN, 3); // same order, made later: on top
    draw();
    EXPECT_TRUE(near(GREEN, at(150, 50)));
}

TEST_F(RenderTest, FlashMaterialFillsTheSilhouetteAndSettingTheOriginalBackRestoresIt)
{
    addCamera();
    // Dark green with a transparent left half: the silhouette is the right half only.
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            pixels.insert(pixels.end(), {0, 120, 0, static_cast<std::uint8_t>(x < 10 ? 0 : 255)});
        }
    }
    // Centred at the origin the picture covers x 90 to 109: its transparent columns land on 90 to
    // 99 and the green ones on 100 to 109. Hence the probes at 95 and 105.
    SpriteRenderer* r = addSprite(sprite(Texture::fromPixels(20, 20, pixels.data())), {0, 0});
    // Read through sharedMaterial(), because asking for material() would leave the renderer with a
    // material of its own. The pointer is kept to put the same material back at the end.
    const std::shared_ptr<Material> original = r->sharedMaterial();
    draw();
    EXPECT_TRUE(near({0, 120 / 255.0f, 0, 1}, at(105, 50)));
    EXPECT_TRUE(near(BACKGROUND, at(95, 50)));

    const auto flash = Material::load("Material/ColorRed");
    ASSERT_TRUE(flash);
    EXPECT_EQ(flash->shader(), Material::Shader::Flash);
    r->setMaterial(flash);
    draw();
    // The flash takes its colour from the material and only the alpha from the picture: none of
    // the dark green shows through.
    EXPECT_TRUE(near(flash->color(), at(105, 50)));
    // Loose bounds, so the exact shade in the material file may change as long as it stays clearly
    // red.
    EXPECT_GT(flash->color().r, 0.9f);
    EXPECT_LT(flash->color().g, 0.3f);
    EXPECT_TRUE(near(BACKGROUND, at(95, 50))); // a silhouette, not a rectangle

    r->setMaterial(original);
    draw();
    EXPECT_TRUE(near({0, 120 / 255.0f, 0, 1}, at(105, 50)));
}

TEST_F(RenderTest, MaterialColourSetInCodeChangesOnlyThatRenderer)
{
    addCamera();
    const auto square = sprite(solid(20, 20, WHITE));
    SpriteRenderer* changed = addSprite(square, {-3, 0});
    SpriteRenderer* other = addSprite(square, {3, 0});
    ASSERT_TRUE(changed->material()->hasProperty(Material::COLOR));
    // Calling material() gives this renderer its own copy, and the colour is written to that copy.
    // The other renderer keeps the shared material and so stays white.
    changed->material()->setColor(Material::COLOR, BLUE);
    EXPECT_EQ(changed->material()->getColor("_Color"), BLUE);
    draw();
    EXPECT_TRUE(near(BLUE, at(70, 50)));
    EXPECT_TRUE(near(WHITE, at(130, 50)));
    // Asked after the change: the untouched renderer still holds the shared material, while the
    // changed one now holds a private one.
    EXPECT_TRUE(other->sharedMaterial()->isShared());
    EXPECT_FALSE(changed->sharedMaterial()->isShared());

    // Under "sprite" the renderer's colour multiplies the material's.
    changed->color = {1, 1, 0, 1};
    // Channel by channel: (1, 1, 0) times (0.5, 1, 1) gives (0.5, 1, 0).
    changed->material()->setColor(Material::COLOR, {0.5f, 1, 1, 1});
    draw();
    EXPECT_TRUE(near({0.5f, 1, 0, 1}, at(70, 50)));
}

TEST_F(RenderTest, RecolourMaterialsReplaceTheRenderersColour)
{
    addCamera();
    const auto square = sprite(solid(20, 20, WHITE));
    // The renderers start out red and grey, so a product with the material's colour would differ
    // visibly from the material's colour alone; red, for one, would remove all blue.
    SpriteRenderer* first = addSprite(square, {-3, 0}, RED);
    SpriteRenderer* second = addSprite(square, {3, 0}, {0.5f, 0.5f, 0.5f, 1});
    const auto change1 = Material::load("Material/ColorChange1");
    const auto change2 = Material::load("Material/ColorChange2");
    ASSERT_TRUE(change1 && change2);
    EXPECT_EQ(change1->shader(), Material::Shader::Tint);
    first->setMaterial(change1);
    second->setMaterial(change2);
    draw();
    EXPECT_TRUE(near(change1->color(), at(70, 50)));
    EXPECT_TRUE(near(change2->color(), at(130, 50)));
    EXPECT_GT(change1->color().b, change1->color().r); // blue-ish
    EXPECT_GT(change2->color().g, change2->color().r); // green-ish

    // A clone is the recolour's own copy.
    const auto own = change1->clone();
    // Writing to the clone must leave change1 as it was, since Material::load hands the same
    // object to other users. The last check of this test compares the two.
    own->setColor(Material::COLOR, GREEN);
    first->setMaterial(own);
    draw();
    EXPECT_TRUE(near(GREEN, at(70, 50)));
    EXPECT_NE(change1->color(), GREEN);
}

TEST_F(RenderTest, ScaleTwoDrawsTwiceAsWide)
{
    addCamera();
    const auto square = sprite(solid(20, 20, WHITE));
    SpriteRenderer* plain = addSprite(square, {-5, 0});
    draw();
    // 20 picture pixels at 10 a unit are 2 units, which the camera shows as 20 screen pixels. Row
    // 50 runs through the sprite's middle at each of the sizes tried here.
    EXPECT_EQ(widthInRow(50), 20);

    plain->gameObject().setLocalScale({2, 2, 1});
    draw();
    EXPECT_EQ(widthInRow(50), 40);

    // Through a scaled parent too (lossyScale), and with a size given in world units.
    GameObject* fighter = engine.createObject("fighter");
    fighter->setLocalScale({2, 2, 1});
    plain->gameObject().setParent(fighter);
    plain->gameObject().setLocalScale({1, 1, 1}); // setParent kept the world scale of 2
    // The size replaces the picture's own 2 units, and the parent's scale still applies: 1.5 units
    // times 2 is 3 units, or 30 pixels. Without the size the row would measure 40.
    plain->size = {1.5f, 1};
    draw();
    EXPECT_EQ(widthInRow(50), 30);
}

TEST_F(RenderTest, RotationTurnsCounterClockwiseAndPivotSitsOnThePosition)
{
    addCamera();
    // Left half blue, right half red, 4 x 1 units.
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 40; ++x) {
            pixels.insert(pixels.end(), {static_cast<std::uint8_t>(x < 20 ? 0 : 255), 0,
                                         static_cast<std::uint8_t>(x < 20 ? 255 : 0), 255});
        }
    }
    const auto bar = Texture::fromPixels(40, 10, pixels.data());
    SpriteRenderer* r = addSprite(sprite(bar), {0, 0});
    // The 40 x 10 bar now stands upright over x 95 to 104 and y 30 to 69. The probe at (115, 50)
    // would be red if the bar had not turned.
    r->gameObject().setRotation(90); // the red end turns up
    draw();
    EXPECT_TRUE(near(RED, at(100, 40)));
    EXPECT_TRUE(near(BLUE, at(100, 60)));
    EXPECT_TRUE(near(BACKGROUND, at(115, 50)));

    r->gameObject().setRotation(0);
    // The rotation is back at 0, so the bar lies over x 80 to 119 and the mirroring alone swaps
    // its two halves.
    r->flipX = true; // mirrored: red on the left
    draw();
    EXPECT_TRUE(near(RED, at(85, 50)));
    EXPECT_TRUE(near(BLUE, at(115, 50)));

    // Pivot at the bottom left: the picture lies up and right of its position.
    r->flipX = false;
    // With pivot (0, 0) the bar covers x 100 to 139 and y 40 to 49: blue up to 119, red from 120.
    // The last two probes lie left of the position and below it.
    r->sprite = sprite(bar, {0, 0});
    draw();
    EXPECT_TRUE(near(BLUE, at(105, 45)));
    EXPECT_TRUE(near(RED, at(135, 45)));
    EXPECT_TRUE(near(BACKGROUND, at(95, 45)));
    EXPECT_TRUE(near(BACKGROUND, at(105, 55)));
}

TEST_F(RenderTest, HiddenAndDisabledRenderersDrawNothing)
{
    addCamera();
    SpriteRenderer* r = addSprite(sprite(solid(20, 20, WHITE)), {0, 0});
    r->setEnabled(false);
    draw();
    EXPECT_TRUE(blank());
    // The component is enabled again before its object is hidden, so each of the two switches is
    // tested alone.
    r->setEnabled(true);
    r->gameObject().setActive(false);
    draw();
    EXPECT_TRUE(blank());
    r->gameObject().setActive(true);
    draw();
    // Shows that the blank images above came from the switches and not from a scene that draws
    // nothing anyway.
    EXPECT_FALSE(blank());
}

TEST_F(RenderTest, WithoutACameraOnlyClearsAndDrawsOverlays)
{
    struct Bar final : Overlay {
        int order;
        Color color;
        Bar(int o, Color c) : order(o), color(c) {}
        [[nodiscard]] int overlayOrder() const override { return order; }
        void drawOverlay(Renderer& renderer) override { renderer.fillRect(0, 0, 50, 10, color); }
    };
    Bar top(2, RED);
    Bar bottom(1, BLUE);
    // The higher order is registered first, so red over blue proves that overlayOrder() decides
    // and not the order of registration. The engine is given plain pointers to local objects, so
    // both must be removed before the test returns.
    Renderer::addOverlay(engine, &top);
    Renderer::addOverlay(engine, &bottom);
    addSprite(sprite(solid(20, 20, WHITE)), {0, 0});
    draw();
    Renderer::removeOverlay(engine, &top);
    Renderer::removeOverlay(engine, &bottom);
    EXPECT_TRUE(near(Graphics::NO_CAMERA_BACKGROUND, at(100, 50)));
    EXPECT_TRUE(near(RED, at(10, 5))); // order 2 drawn after order 1
    // The white sprite sits at the centre of the world, yet without a camera it is neither drawn
    // nor counted.
    EXPECT_EQ(Graphics::spritesDrawn(), 0);
}

TEST_F(RenderTest, OverlaysDrawGeometryAndTexturesInScreenPixels)
{
    struct Ui final : Overlay {
        std::shared_ptr<Texture> picture = solid(4, 4, WHITE);
        [[nodiscard]] int overlayOrder() const override { return 0; }
        void drawOverlay(Renderer& renderer) override
        {
            // A quad of two triangles on the white texture, coloured per vertex, at x 10..30, y 10..30.
            const Vertex quad[] = {{{10, 10}, BLUE, {0, 0}},
                                   {{30, 10}, BLUE, {1, 0}},
                                   {{30, 30}, BLUE, {1, 1}},
                                   {{10, 30}, BLUE, {0, 1}}};
            // The two triangles share the diagonal from the top left corner to the bottom right
            // one, so four vertices are enough for the quad.
            const int indices[] = {0, 1, 2, 0, 2, 3};
            renderer.drawGeometry(Texture::white().get(), quad, indices);
            // Untextured, half transparent red over the black background.
            const Vertex triangle[] = {{{50, 10}, {1, 0, 0, 0.5f}, {}},
                                       {{90, 10}, {1, 0, 0, 0.5f}, {}},
                                       {{50, 50}, {1, 0, 0, 0.5f}, {}}};
            // With an empty index list the vertices are taken in the order given. Half transparent
            // red over black comes out as (0.5, 0, 0).
            renderer.drawGeometry(nullptr, triangle, {});
            const float source[4] = {0, 0, 4, 4};
            // The position is the centre, so a size of 20 x 10 covers x 140 to 160 and y 45 to 55.
            // The white picture times green gives green.
            renderer.drawTexture(*picture, source, {150, 50}, {20, 10}, 0, GREEN);
        }
    };
    Ui ui;
    Renderer::addOverlay(engine, &ui);
    // The camera supplies the black background that the half transparent triangle blends with;
    // without one the frame would be cleared to NO_CAMERA_BACKGROUND.
    addCamera();
    draw();
    Renderer::removeOverlay(engine, &ui);
    EXPECT_TRUE(near(BLUE, at(20, 20)));
    EXPECT_TRUE(near(BACKGROUND, at(35, 20)));
    EXPECT_TRUE(near({0.5f, 0, 0, 1}, at(55, 15)));
    // The triangle's slanted side runs along x + y = 100. (55, 15) adds up to 70 and lies inside;
    // (85, 45) adds up to 130 and lies outside, though still within the bounding box.
    EXPECT_TRUE(near(BACKGROUND, at(85, 45)));
    EXPECT_TRUE(near(GREEN, at(150, 50)));
    EXPECT_TRUE(near(GREEN, at(158, 47)));
    EXPECT_TRUE(near(BACKGROUND, at(150, 58)));
}

TEST_F(RenderTest, MainCameraPrefersTheTaggedOne)
{
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* plain = addCamera();
    EXPECT_EQ(Camera::main(), plain);
    Camera* tagged = addCamera();
    // The tag goes on the second camera, while the untagged one made first is still enabled and
    // would otherwise qualify.
    tagged->gameObject().setTag(Camera::MAIN_CAMERA_TAG);
    EXPECT_EQ(Camera::main(), tagged);
    // A disabled camera is passed over even with the tag, and the plain one takes its place.
    tagged->setEnabled(false);
    EXPECT_EQ(Camera::main(), plain);
}

TEST_F(RenderTest, ScreenAndWorldPointsRoundTripAndMatchTheCameraSize)
{
    // The camera stands away from the origin, so a conversion that forgot its position would fail.
    Camera* camera = addCamera(5, {1, 2});
    for (const auto& [w, h] : {std::pair{200, 100}, std::pair{640, 480}}) {
        Screen::setSize(w, h);
        // The top left corner is half the width and the size up-left of the camera.
        const Vec3 topLeft = camera->screenToWorldPoint({0, 0, 0});
        // At 200 x 100 the half width is 5 * 200 / 100 = 10, so the left edge is at 1 - 10 = -9;
        // at 640 x 480 it is 6.67 and the edge is at -5.67. Starting from 5.0f keeps the division
        // out of whole numbers.
        EXPECT_NEAR(topLeft.x, 1 - 5.0f * w / h, 1e-4);
        EXPECT_NEAR(topLeft.y, 2 + 5.0f, 1e-4);
        const Vec3 bottom = camera->screenToWorldPoint({w / 2.0f, static_cast<float>(h), 0});
        EXPECT_NEAR(bottom.x, 1, 1e-4);
        EXPECT_NEAR(bottom.y, 2 - 5.0f, 1e-4);
        EXPECT_NEAR(camera->halfExtents().x, 5.0f * w / h, 1e-4);

        // One point has a z of 2: the depth must survive the trip to the screen and back as well.
        for (const Vec3 p : {Vec3{3, -4, 0}, Vec3{-7.5f, 0.25f, 2}, Vec3{1, 2, 0}}) {
            const Vec3 screen = camera->worldToScreenPoint(p);
            const Vec3 back = camera->screenToWorldPoint(screen);
            EXPECT_NEAR(back.x, p.x, 1e-4);
            EXPECT_NEAR(back.y, p.y, 1e-4);
            EXPECT_NEAR(back.z, p.z, 1e-4);
        }
        EXPECT_NEAR(camera->worldToScreenPoint({1, 2, 0}).x, w / 2.0f, 1e-4);
        EXPECT_NEAR(camera->worldToScreenPoint({1, 2, 0}).y, h / 2.0f, 1e-4);
        EXPECT_LT(camera->worldToScreenPoint({1, 3, 0}).y, h / 2.0f); // world up is screen up
    }
}

TEST_F(RenderTest, SavePngWritesAReadablePicture)
{
    addCamera();
    addSprite(sprite(solid(20, 20, WHITE)), {0, 0}, GREEN);
    draw();
    // The process id in the name keeps test processes that run at the same time from writing to
    // the same file.
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("stickfight-render-test-" + std::to_string(getpid()) + ".png");
    ASSERT_TRUE(image.renderer().savePng(file));
    const ImageLibrary* images = ImageLibrary::get();
    ASSERT_NE(images, nullptr);
    SDL_Surface* loaded = images->load(file.string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // RGBA32 stores the bytes as r, g, b, a on machines of either byte order, so the indices below
    // can name channels directly.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, W);
    EXPECT_EQ(rgba->h, H);
    // Rows are `pitch` bytes apart, which may be more than W * 4. 50 rows down and 100 pixels of 4
    // bytes across is the centre of the image.
    const auto* centre = static_cast<const std::uint8_t*>(rgba->pixels) + 50 * rgba->pitch + 100 * 4;
    EXPECT_EQ(centre[0], 0);
    EXPECT_EQ(centre[1], 255);
    EXPECT_EQ(centre[2], 0);
    const auto* corner = static_cast<const std::uint8_t*>(rgba->pixels);
    EXPECT_EQ(corner[1], 0);
    SDL_FreeSurface(rgba);
    std::filesystem::remove(file);

    // The directory does not exist, so saving must return false and also log an error, which the
    // fixture's sink collects.
    EXPECT_FALSE(image.renderer().savePng("/nonexistent-dir/x.png"));
    EXPECT_FALSE(errors.empty());
}

TEST_F(RenderTest, TemplateFieldsAndRealPictures)
{
    addCamera();
    GameObject* o = instantiate(R"({"name": "disc", "components": [
        {"type": "SpriteRenderer", "sprite": "Pictures/disc", "color": "#00ff00", "sortingOrder": 7,
         "flipX": true, "material": "Material/ColorRed"}]})");
    ASSERT_TRUE(o);
    auto* r = o->getComponent<SpriteRenderer>();
    ASSERT_TRUE(r && r->sprite);
    // Compares pointers: loading the same path again has to return the same sprite object.
    EXPECT_EQ(r->sprite, Sprite::load("Pictures/disc")); // cached
    EXPECT_EQ(r->sortingOrder, 7);
    EXPECT_TRUE(r->flipX);
    EXPECT_EQ(r->color, GREEN);
    EXPECT_EQ(r->sharedMaterial(), Material::load("Material/ColorRed"));
    draw();
    EXPECT_TRUE(near(r->sharedMaterial()->color(), at(100, 50))); // the flash beats the green
    // The disc reaches about 3.2 pixels from the centre, so 5 pixels above it is already
    // background.
    EXPECT_TRUE(near(BACKGROUND, at(100, 50 - 5)))
        << "the disc is 64 pixels at 100 a unit: 6.4 screen pixels";
    EXPECT_TRUE(errors.empty());
}

TEST_F(RenderTest, MissingPictureOrMaterialLogsAndDrawsNothing)
{
    addCamera();
    EXPECT_EQ(Sprite::load("Pictures/no_such_picture"), nullptr);
    EXPECT_EQ(Material::load("Material/NoSuchMaterial"), nullptr);
    // One error for the picture and one for the material. Both failures are now remembered, which
    // the next step relies on.
    EXPECT_EQ(errors.size(), 2U);

    errors.clear();
    instantiate(
        R"({"name": "a", "components": [{"type": "SpriteRenderer", "sprite": "Pictures/no_such_picture"}]})");
    // This one has a real picture at 4 x 4 units, 40 x 40 pixels on screen, so a blank image means
    // that the missing material alone kept it from drawing.
    instantiate(R"({"name": "b", "components": [{"type": "SpriteRenderer", "sprite": "Pictures/panel",
        "size": [4, 4], "material": "Material/NoSuchMaterial"}]})");
    EXPECT_TRUE(errors.empty()) << "a missing file is reported once, not on every use";
    draw();
    EXPECT_TRUE(blank());
    EXPECT_EQ(Graphics::spritesDrawn(), 0);

    // Setting a material (null: the default) makes it draw again.
    engine.find("b")->getComponent<SpriteRenderer>()->setMaterial(nullptr);
    // Object "a" still has no sprite, so whatever shows now is drawn by "b".
    draw();
    EXPECT_FALSE(blank());
}

TEST_F(RenderTest, TexturesAreMadeForEachRendererAndReleased)
{
    const auto texture = solid(4, 4, WHITE);
    OffscreenRenderer other(8, 8);
    // An SDL texture belongs to the SDL renderer that made it, so one Texture needs a separate one
    // for each renderer and must return the same one when asked again.
    SDL_Texture* a = texture->sdlTexture(image.renderer().sdl());
    SDL_Texture* b = texture->sdlTexture(other.renderer().sdl());
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(texture->sdlTexture(image.renderer().sdl()), a);
    // Gives up what was made for the second renderer. `b` must not be used from here on, while `a`
    // has to stay valid and be found again.
    Renderer::releaseSdl(other.renderer().sdl());
    EXPECT_EQ(texture->sdlTexture(image.renderer().sdl()), a);

    const Texture& white = texture->silhouette();
    // The same address twice: the silhouette is made once and then reused, at the size of the
    // picture.
    EXPECT_EQ(&white, &texture->silhouette());
    EXPECT_EQ(white.width(), 4);
}

// Pictures bigger than the screen, turned, through both kinds of draw: every pixel is covered and nothing
// is read outside a picture (the sanitizer build checks); a see-through mesh far past the screen draws
// nothing, and a visible one covers the screen.
TEST(RendererTest, HugeTrianglesAndBigPicturesDrawWhole)
{
    OffscreenRenderer big(1280, 720);
    ASSERT_TRUE(big.valid());
    Renderer& out = big.renderer();
    const Color colour{0.2f, 0.6f, 1, 1};
    const auto picture = solid(2048, 1024, colour);
    const float whole[4] = {0, 0, 2048, 1024};
    struct Case {
        Vec2 centre;
        Vec2 size;
        float degrees;
    };
    // Each case covers the whole screen. For the turned one, the screen corner (640, 360) from the
    // centre becomes at most about 734 across and 632 down in the picture's own axes, within its
    // half size of 1100 x 800. The last case is only 60 and 40 pixels larger on each side.
    for (const Case& c : {Case{{640, 360}, {3000, 2000}, 0}, Case{{640, 360}, {2200, 1600}, 30},
                          Case{{640, 360}, {1400, 800}, 0}}) {
        SCOPED_TRACE(testing::Message()
                     << c.size.x << " x " << c.size.y << " at " << c.degrees << " degrees");
        out.clear({0, 0, 0, 1});
        out.drawTexture(*picture, whole, c.centre, c.size, c.degrees, WHITE, false);
        int wrong = 0;
        // Samples a third of the columns and rows and counts the misses, so a failure reports one
        // number instead of one message for each wrong pixel.
        for (int y = 0; y < 720; y += 3) {
            for (int x = 0; x < 1280; x += 3) {
                wrong += near(colour, big.pixel(x, y)) ? 0 : 1;
            }
        }
        EXPECT_EQ(wrong, 0);
    }

    // The drag pad's ring at rest: scaled a hundred times and fully transparent.
    out.clear({0, 0, 0, 1});
    const Color clear{1, 1, 1, 0};
    const std::vector<Vertex> ring = {{{-9000, -9000}, clear, {0, 0}},
                                      {{11000, -9000}, clear, {1, 0}},
                                      {{11000, 11000}, clear, {1, 1}},
                                      {{-9000, 11000}, clear, {0, 1}}};
    const std::vector<int> quad = {0, 1, 2, 0, 2, 3};
    // The temporary texture lives until the end of this statement, so the plain pointer stays
    // valid for the whole call.
    out.drawGeometry(solid(256, 256, colour).get(), ring, quad);
    EXPECT_TRUE(near({0, 0, 0, 1}, big.pixel(640, 360)));
    // The same, visible: it covers the screen.
    std::vector<Vertex> shown = ring;
    // Same corners and texture coordinates as the ring, with only the colour changed, so the two
    // draws differ in nothing but visibility.
    for (Vertex& v : shown) {
        v.color = WHITE;
    }
    out.drawGeometry(solid(256, 256, colour).get(), shown, quad);
    // First pixel, centre and last pixel: the quad is 20000 pixels wide, and the screen lies well
    // inside it on all sides.
    EXPECT_TRUE(near(colour, big.pixel(0, 0)));
    EXPECT_TRUE(near(colour, big.pixel(640, 360)));
    EXPECT_TRUE(near(colour, big.pixel(1279, 719)));
}

} // namespace
