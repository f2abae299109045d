// A window's renderer draws the canvas's rectangles as copies and fills, and keeps scaled pictures:
// each must show its picture where the mesh puts it, the right way round, tinted as the mesh says.

#include "ColourDistance.h"
#include "OffscreenWindow.h"
#include "ScopedEnv.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int W = 120;
constexpr int H = 80;
constexpr Color BLACK{0, 0, 0, 1};
constexpr Color WHITE{1, 1, 1, 1};

::testing::AssertionResult near(Color expected, Color actual)
{
    return colour::near(expected, actual, 4.0f / 255);
}

/// 8 x 8 pixels in four colours: red, green on top; blue, white below.
std::shared_ptr<Texture> corners()
{
    constexpr std::uint8_t QUARTERS[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const std::uint8_t* c = QUARTERS[(y >= 4 ? 2 : 0) + (x >= 4 ? 1 : 0)];
            rgba.insert(rgba.end(), {c[0], c[1], c[2], 255});
        }
    }
    return Texture::fromPixels(8, 8, rgba.data());
}

/// The quad a canvas hands over for a rectangle (x, y from the top left, w, h in pixels): corners from
/// the bottom left, clockwise on screen, texture coordinates `uv` (left, top, right, bottom; v down).
std::vector<Vertex> quad(float x, float y, float w, float h, const float uv[4], Color color)
{
    return {{{x, y + h}, color, {uv[0], uv[3]}},
            {{x, y}, color, {uv[0], uv[1]}},
            {{x + w, y}, color, {uv[2], uv[1]}},
            {{x + w, y + h}, color, {uv[2], uv[3]}}};
}

const std::vector<int> QUAD = {0, 1, 2, 2, 3, 0};

/// A window of the offscreen video driver with SDL's software renderer; skipped where SDL has none.
class WindowRenderTest : public ::testing::Test {
protected:
    void SetUp() override { open(SDL_RENDERER_SOFTWARE); }
    /// The window and a renderer of SDL's made with `flags`.
    void open(Uint32 flags)
    {
        if (const std::string why = window_.open(W, H, flags); !why.empty()) {
            GTEST_SKIP() << why;
        }
        renderer_ = &window_.renderer();
    }

    /// The window's pixel at (x, y).
    Color pixel(const std::vector<std::uint8_t>& pixels, int x, int y) const
    {
        const std::uint8_t* p = pixels.data() + (static_cast<std::size_t>(y) * W + x) * 4;
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
    }

    OffscreenWindow window_;
    Renderer* renderer_ = nullptr;
};

/// The same window with SDL's GL renderer (Mesa's llvmpipe through EGL where there is no GPU); skipped
/// where there is none.
class GlWindowRenderTest : public WindowRenderTest {
protected:
    void SetUp() override
    {
        open(SDL_RENDERER_ACCELERATED);
        SDL_RendererInfo info{};
        if (!IsSkipped() &&
            (SDL_GetRendererInfo(window_.sdl(), &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE))) {
            GTEST_SKIP() << "no GL renderer";
        }
    }
    ScopedEnv gl_{"SDL_RENDER_DRIVER", "opengl"};
};

TEST_F(WindowRenderTest, RectanglesShowTheirPictureTheRightWayRound)
{
    const auto picture = corners();
    constexpr Color RED{1, 0, 0, 1};
    constexpr Color GREEN{0, 1, 0, 1};
    constexpr Color BLUE{0, 0, 1, 1};
    constexpr float WHOLE[4] = {0, 0, 1, 1};
    constexpr float MIRRORED[4] = {1, 0, 0, 1};
    constexpr float UPSIDE_DOWN[4] = {0, 1, 1, 0};
    constexpr float LEFT_PIXELS[4] = {0, 0, 0.5f, 1};
    constexpr float SHARE[4] = {0, 0, 0.3f, 1}; // a bar filled to 30%: part of a pixel
    struct Case {
        const char* name;
        const float* uv;
        Color color;
        /// Seen in the middle of each quarter: top left, top right, bottom left, bottom right.
        Color seen[4];
    };
    const Case cases[] = {
        {"upright", WHOLE, WHITE, {RED, GREEN, BLUE, WHITE}},
        {"mirrored", MIRRORED, WHITE, {GREEN, RED, WHITE, BLUE}},
        {"upside down", UPSIDE_DOWN, WHITE, {BLUE, WHITE, RED, GREEN}},
        {"the left pixels only", LEFT_PIXELS, WHITE, {RED, RED, BLUE, BLUE}},
        {"part of a pixel", SHARE, WHITE, {RED, RED, BLUE, BLUE}},
        {"tinted and faded over black",
         WHOLE,
         {1, 0.5f, 0.5f, 0.5f},
         {{0.5f, 0, 0, 1}, {0, 0.25f, 0, 1}, {0, 0, 0.25f, 1}, {0.5f, 0.25f, 0.25f, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // At the picture's size, then larger twice running (scaled once and kept the second time).
        for (const float size : {40.0f, 80.0f, 80.0f}) {
            SCOPED_TRACE(testing::Message() << size << " pixels wide");
            renderer_->clear(BLACK);
            renderer_->drawGeometry(picture.get(), quad(10, 0, size, size * 0.75f, c.uv, c.color), QUAD);
            const std::vector<std::uint8_t> drawn = renderer_->readPixels();
            ASSERT_EQ(drawn.size(), static_cast<std::size_t>(W) * H * 4);
            int corner = 0;
            for (const float fy : {0.25f, 0.75f}) {
                for (const float fx : {0.25f, 0.75f}) {
                    const int x = static_cast<int>(10 + fx * size);
                    const int y = static_cast<int>(fy * size * 0.75f);
                    EXPECT_TRUE(near(c.seen[corner++], pixel(drawn, x, y))) << "at " << x << ", " << y;
                }
            }
            EXPECT_TRUE(near(BLACK, pixel(drawn, 5, 5))) << "beside it";
        }
    }
}

TEST_F(WindowRenderTest, OnePixelStretchedIsAFillOfItsColourTimesTheTint)
{
    const std::uint8_t grey[] = {128, 128, 128, 255};
    const auto picture = Texture::fromPixels(1, 1, grey);
    constexpr float WHOLE[4] = {0, 0, 1, 1};
    // Twice: the second time a see-through fill this large goes as a copy of its colour.
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        renderer_->clear({0, 0, 1, 1});
        // Over blue: a red veil of half the grey at half alpha.
        renderer_->drawGeometry(picture.get(), quad(0, 0, W, H / 2.0f, WHOLE, {1, 0, 0, 0.5f}), QUAD);
        // Untextured: the colour itself, and a see-through one over it.
        renderer_->drawGeometry(nullptr, quad(0, H / 2.0f, W, H / 2.0f, WHOLE, {0, 1, 0, 1}), QUAD);
        renderer_->drawGeometry(nullptr, quad(0, H / 2.0f, W / 2.0f, H / 2.0f, WHOLE, {1, 1, 1, 0.5f}), QUAD);
        const std::vector<std::uint8_t> drawn = renderer_->readPixels();
        ASSERT_FALSE(drawn.empty());
        EXPECT_TRUE(near({0.25f, 0, 0.5f, 1}, pixel(drawn, W / 2, H / 4)));
        EXPECT_TRUE(near({0.5f, 1, 0.5f, 1}, pixel(drawn, W / 4, 3 * H / 4)));
        EXPECT_TRUE(near({0, 1, 0, 1}, pixel(drawn, 3 * W / 4, 3 * H / 4)));
    }
}

// A small picture blown up far is drawn as triangles through its pixels' centres: it must show what
// linear filtering would, at the centres, halfway between them and clamped at its edges, in view or
// partly past the window's edges, and tinted.
TEST_F(GlWindowRenderTest, ABlownUpPictureShowsWhatFilteringWould)
{
    // 3 x 2 pixels: red, green, blue on top; white, black, brown below.
    const std::uint8_t rgba[] = {255, 0,   0,   255, 0, 255, 0, 255, 0,   0,  255, 255,
                                 255, 255, 255, 255, 0, 0,   0, 255, 128, 64, 32,  255};
    const auto picture = Texture::fromPixels(3, 2, rgba);
    constexpr float WHOLE[4] = {0, 0, 3, 2};
    constexpr Color RED{1, 0, 0, 1};
    constexpr Color BROWN{128 / 255.0f, 64 / 255.0f, 32 / 255.0f, 1};
    struct Seen {
        int x, y;
        Color color;
    };
    struct Case {
        const char* name;
        Vec2 corner, size; // pixels
        Color tint;
        std::vector<Seen> seen;
    };
    const Case cases[] = {
        {"filling the window",
         {0, 0},
         {W, H},
         WHITE,
         {{20, 20, RED},
          {60, 20, {0, 1, 0, 1}},
          {40, 20, {0.5f, 0.5f, 0, 1}},
          {100, 60, BROWN},
          {20, 40, {1, 0.5f, 0.5f, 1}},
          {1, 1, RED},
          {118, 78, BROWN}}},
        {"half of it past the left and top edges",
         {-W, -H},
         {2 * W, 2 * H},
         WHITE,
         {{80, 40, BROWN},
          {40, 40, {BROWN.r / 2, BROWN.g / 2, BROWN.b / 2, 1}},
          {118, 78, BROWN},
          {1, 40, BLACK}}},
        {"tinted", {0, 0}, {W, H}, {1, 0.5f, 0.5f, 1}, {{20, 20, RED}, {20, 60, {1, 0.5f, 0.5f, 1}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        renderer_->clear({0, 0, 1, 1});
        renderer_->drawTexture(*picture, WHOLE, {c.corner.x + c.size.x / 2, c.corner.y + c.size.y / 2},
                               c.size, 0, c.tint);
        const std::vector<std::uint8_t> drawn = renderer_->readPixels();
        ASSERT_EQ(drawn.size(), static_cast<std::size_t>(W) * H * 4);
        for (const Seen& s : c.seen) {
            EXPECT_TRUE(near(s.color, pixel(drawn, s.x, s.y))) << "at " << s.x << ", " << s.y;
        }
    }
}

// Mesa's llvmpipe rasterises in as many threads as the window's renderer is given: one for each 1280x720
// of the display, at most 4, when the player set none; a player's own number stays.
TEST(PrepareWindowTest, RasterThreadsFollowTheDisplayUnlessThePlayerSetThem)
{
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the browser's WebGL has no llvmpipe";
#endif
    const ScopedEnv driver{"SDL_VIDEODRIVER", "offscreen"};
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        GTEST_SKIP() << "no offscreen video driver: " << SDL_GetError();
    }
    {
        const ScopedEnv own{"LP_NUM_THREADS", "7"};
        Renderer::prepareWindow();
        EXPECT_STREQ(std::getenv("LP_NUM_THREADS"), "7");
    }
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "set empty" : "not set");
        const ScopedEnv none{"LP_NUM_THREADS", ""};
        if (!empty) {
            unsetenv("LP_NUM_THREADS");
        }
        Renderer::prepareWindow();
        const char* given = std::getenv("LP_NUM_THREADS");
        ASSERT_NE(given, nullptr);
        const int threads = std::atoi(given);
        EXPECT_GE(threads, 1);
        EXPECT_LE(threads, 4);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
