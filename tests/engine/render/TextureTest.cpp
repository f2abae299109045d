// Pictures: decoded only when first drawn, their opacity, and the software renderer's copies, which
// must draw exactly what SDL's own copy draws.

#include "engine/render/Texture.h"
#include "LogCapture.h"
#include "ScratchDir.h"
#include "engine/core/Resources.h"
#include "engine/render/Renderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr Color WHITE{1, 1, 1, 1};

/// A picture of `w` x `h` pixels in a pattern that shows any shift or change of scale; `alpha` for all.
std::shared_ptr<Texture> pattern(int w, int h, std::uint8_t alpha = 255)
{
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            pixels.insert(pixels.end(), {static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 13),
                                         static_cast<std::uint8_t>((x ^ y) * 5), alpha});
        }
    }
    return Texture::fromPixels(w, h, pixels.data());
}

/// Pictures in an asset root of our own: a real one, one whose header is sound but whose pixels are
/// not, and one that claims a size no picture has.
class TextureFileTest : public ::testing::Test {
protected:
    TextureFileTest()
    {
        fs::copy_file(previousRoot / "Pictures/disc.png", scratch.path / "disc.png");
        std::string bytes;
        {
            std::ifstream in(previousRoot / "Pictures/disc.png", std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        std::ofstream(scratch.path / "cut.png", std::ios::binary) << bytes.substr(0, 40);
        std::string huge = bytes.substr(0, 33);
        huge[16] = 0x7f; // width 2^30 and more
        std::ofstream(scratch.path / "huge.png", std::ios::binary) << huge;
        Resources::setRoot(scratch.path); // for this test's run only
    }

    const fs::path previousRoot = Resources::root(); ///< the game's
    const ScratchDir scratch{"stickfight-texture"};
    LogCapture log;
};

TEST_F(TextureFileTest, APictureKnowsItsSizeFromTheHeaderAndDecodesWhenFirstDrawn)
{
    const auto disc = Texture::load("disc");
    ASSERT_TRUE(disc);
    EXPECT_FALSE(disc->decoded());
    EXPECT_EQ(disc->width(), 64);
    EXPECT_EQ(disc->height(), 64);
    EXPECT_FALSE(disc->decoded()) << "the size needs no decoding";

    OffscreenRenderer image(64, 64);
    ASSERT_TRUE(image.valid());
    image.renderer().clear({0, 0, 0, 1});
    const float whole[4] = {0, 0, 64, 64};
    image.renderer().drawTexture(*disc, whole, {32, 32}, {64, 64}, 0, WHITE);
    EXPECT_TRUE(disc->decoded());
    EXPECT_GT(image.pixel(32, 32).r, 0.5f);
    EXPECT_TRUE(log.of(Log::Level::Error).empty());
}

// Once drawn, a picture from a file keeps its pixels only in the texture: what needs them again (a
// silhouette, another renderer) decodes them anew rather than drawing nothing.
TEST_F(TextureFileTest, PixelsGoneToATextureAreDecodedAgainWhenNeeded)
{
    const auto disc = Texture::load("disc");
    ASSERT_TRUE(disc);
    const float whole[4] = {0, 0, 64, 64};
    OffscreenRenderer first(64, 64);
    OffscreenRenderer second(64, 64);
    ASSERT_TRUE(first.valid() && second.valid());
    first.renderer().clear({0, 0, 0, 1});
    first.renderer().drawTexture(*disc, whole, {32, 32}, {64, 64}, 0, WHITE);
    const Color drawn = first.pixel(32, 32);

    second.renderer().clear({0, 0, 0, 1});
    second.renderer().drawTexture(*disc, whole, {32, 32}, {64, 64}, 0, WHITE);
    EXPECT_EQ(second.pixel(32, 32).r, drawn.r) << "the second renderer's texture has the same pixels";
    first.renderer().clear({0, 0, 0, 1});
    first.renderer().drawTexture(disc->silhouette(), whole, {32, 32}, {64, 64}, 0, WHITE);
    EXPECT_EQ(first.pixel(32, 32).r, 1.0f) << "the silhouette is white where the disc is";
    EXPECT_TRUE(log.of(Log::Level::Error).empty());
}

TEST_F(TextureFileTest, BrokenPixelsAreLoggedOnceAndDrawNothing)
{
    const auto cut = Texture::load("cut");
    ASSERT_TRUE(cut) << "the header is sound";
    EXPECT_EQ(cut->width(), 64);
    OffscreenRenderer image(16, 16);
    ASSERT_TRUE(image.valid());
    image.renderer().clear({0, 0, 0, 1});
    const float whole[4] = {0, 0, 64, 64};
    for (int i = 0; i < 3; ++i) {
        image.renderer().drawTexture(*cut, whole, {8, 8}, {16, 16}, 0, WHITE);
        image.renderer().drawTexture(cut->silhouette(), whole, {8, 8}, {16, 16}, 30, WHITE);
    }
    EXPECT_EQ(image.pixel(8, 8).r, 0);
    EXPECT_FALSE(cut->opaque());
    EXPECT_EQ(log.of(Log::Level::Error).size(), 1u);

    log.lines.clear();
    EXPECT_FALSE(Texture::load("huge")) << "refused before anything is decoded";
    ASSERT_EQ(log.of(Log::Level::Error).size(), 1u);
    EXPECT_NE(log.of(Log::Level::Error)[0].find("out of range"), std::string::npos);
}

// Loading reads only a picture's header now, so a broken picture would show only when drawn: decode
// every picture the game ships.
TEST(TextureTest, EveryPictureOfTheGameDecodesToTheSizeItsHeaderGives)
{
    LogCapture log;
    int pictures = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Resources::root())) {
        if (entry.path().extension() != ".png") {
            continue;
        }
        const std::string path = fs::relative(entry.path(), Resources::root()).replace_extension().string();
        SCOPED_TRACE(path);
        const auto picture = Texture::load(path);
        ASSERT_TRUE(picture);
        const SDL_Surface* pixels = picture->sdlSurface();
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(pixels->w, picture->width());
        EXPECT_EQ(pixels->h, picture->height());
        ++pictures;
    }
    EXPECT_GT(pictures, 50);
    EXPECT_TRUE(log.of(Log::Level::Error).empty());
    Texture::clearCache(); // the pixels of every picture need not stay in memory
}

TEST(TextureTest, OpaqueOnlyWhenEveryPixelIs)
{
    EXPECT_TRUE(pattern(5, 3)->opaque());
    EXPECT_FALSE(pattern(5, 3, 254)->opaque());
    std::vector<std::uint8_t> pixels(4 * 4 * 4, 255);
    pixels[4 * 4 * 4 - 1] = 0; // the last pixel's alpha
    EXPECT_FALSE(Texture::fromPixels(4, 4, pixels.data())->opaque());
}

/// `texture` drawn as SDL's own copy draws it and through `Renderer::drawTexture`, over the same
/// backdrop: the images must match to the last bit.
void expectSameAsSdl(const Texture& texture, const float source[4], Vec2 centre, Vec2 size, Color tint)
{
    OffscreenRenderer ours(320, 180);
    OffscreenRenderer sdl(320, 180);
    ASSERT_TRUE(ours.valid() && sdl.valid());
    for (OffscreenRenderer* image : {&ours, &sdl}) {
        image->renderer().clear({0.2f, 0.3f, 0.4f, 1});
        image->renderer().fillRect(40, 40, 100, 60, {0.9f, 0.1f, 0.1f, 1});
    }
    ours.renderer().drawTexture(texture, source, centre, size, 0, tint);

    SDL_Renderer* plain = sdl.renderer().sdl();
    SDL_Texture* t = texture.sdlTexture(plain);
    ASSERT_NE(t, nullptr);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    const auto byte = [](float channel) { return static_cast<Uint8>(std::lround(channel * 255)); };
    SDL_SetTextureColorMod(t, byte(tint.r), byte(tint.g), byte(tint.b));
    SDL_SetTextureAlphaMod(t, byte(tint.a));
    const SDL_Rect src{static_cast<int>(source[0]), static_cast<int>(source[1]), static_cast<int>(source[2]),
                       static_cast<int>(source[3])};
    const SDL_FRect dst{centre.x - size.x / 2, centre.y - size.y / 2, size.x, size.y};
    SDL_RenderCopyExF(plain, t, &src, &dst, 0, nullptr, SDL_FLIP_NONE);

    EXPECT_EQ(ours.renderer().readPixels(), sdl.renderer().readPixels());
}

// Copies reaching past the output are scaled once and only their visible part copied; opaque ones
// are not blended: neither may change a pixel.
TEST(RendererCopyTest, CopiesDrawWhatSdlDraws)
{
    const auto opaque = pattern(230, 140);
    const auto seeThrough = pattern(230, 140, 160);
    const float whole[4] = {0, 0, 230, 140};
    const float part[4] = {20, 10, 150, 100};
    struct Case {
        const char* what;
        const Texture& texture;
        const float* source;
        Vec2 centre;
        Vec2 size;
        Color tint;
    };
    const Case cases[] = {
        {"opaque, past every edge", *opaque, whole, {160, 90}, {411.3f, 250.6f}, WHITE},
        {"opaque, past the left and top edge", *opaque, whole, {30.4f, 20.7f}, {200, 120}, WHITE},
        {"opaque, a region, past the right edge", *opaque, part, {300, 90}, {120.5f, 80}, WHITE},
        {"opaque, tinted", *opaque, whole, {160, 90}, {400, 250}, {1, 0.5f, 0.25f, 1}},
        {"opaque, faded", *opaque, whole, {160, 90}, {400, 250}, {1, 1, 1, 0.5f}},
        {"see-through, past every edge", *seeThrough, whole, {160, 90}, {400, 250}, WHITE},
        {"see-through, inside", *seeThrough, whole, {160, 90}, {100, 60}, WHITE},
        {"opaque, inside, unscaled", *opaque, whole, {160, 90}, {230, 140}, WHITE},
        {"opaque, scaled to a sliver", *opaque, whole, {0, 90}, {1.5f, 400}, WHITE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectSameAsSdl(c.texture, c.source, c.centre, c.size, c.tint);
    }
}

TEST(RendererCopyTest, AScaledCopyFollowsANewSizeAndIsReleasedWithItsRenderer)
{
    const auto picture = pattern(230, 140);
    const float whole[4] = {0, 0, 230, 140};
    for (const Vec2 size : {Vec2{400, 250}, Vec2{500, 300}, Vec2{400, 250}}) {
        SCOPED_TRACE(size.x);
        expectSameAsSdl(*picture, whole, {160, 90}, size, WHITE);
    }
    // Each image above took its textures with it: drawing anew into a fresh one still works.
    expectSameAsSdl(*picture, whole, {100, 90}, {400, 250}, WHITE);
}

// Scaled copies of many pictures at many sizes (a menu's buttons, a zooming view) stay within one
// budget: the least recently drawn go, the one drawn last stays, and a picture that goes takes its own.
TEST(RendererCopyTest, ScaledCopiesOfEveryPictureStayWithinTheirBudget)
{
    OffscreenRenderer image(1280, 720);
    ASSERT_TRUE(image.valid());
    const std::size_t before = Texture::scaledCopyBytes();
    const SDL_Rect whole{0, 0, 64, 64};
    std::vector<std::shared_ptr<Texture>> pictures;
    SDL_Texture* last = nullptr;
    for (int i = 0; i < 12; ++i) {
        pictures.push_back(pattern(64, 64));
        for (int size = 0; size < 3; ++size) {
            last = pictures.back()->scaledCopy(image.renderer().sdl(), whole, 1000 + size, 700,
                                               SDL_PIXELFORMAT_ARGB8888);
            ASSERT_TRUE(last);
        }
        EXPECT_LE(Texture::scaledCopyBytes() - before, std::size_t{16} << 20);
    }
    EXPECT_EQ(pictures.back()->scaledCopy(image.renderer().sdl(), whole, 1002, 700, SDL_PIXELFORMAT_ARGB8888),
              last)
        << "the copy drawn last is kept";
    pictures.clear();
    EXPECT_EQ(Texture::scaledCopyBytes(), before);
}

} // namespace
