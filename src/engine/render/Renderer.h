#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <utility>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
class Engine;
class Texture;

/// One vertex of 2D geometry, in screen pixels (origin top left, y down).
struct Vertex {
    Vec2 position;
    Color color;
    Vec2 uv; ///< texture coordinates, 0..1, v down
};

/// Something drawn every frame after the world's sprites, in `overlayOrder` (lower first):
/// the UI canvases, developer overlays. Overlays register themselves with their engine while they
/// are live.
class Overlay {
public:
    virtual ~Overlay() = default;
    [[nodiscard]] virtual int overlayOrder() const = 0;
    virtual void drawOverlay(class Renderer& renderer) = 0;
};

/// Draws into the window or, headless, into an image in memory (SDL's software renderer).
/// Pixel coordinates have their origin at the top left and grow right and down.
class Renderer {
public:
    explicit Renderer(SDL_Renderer* renderer);
    /// Frees the kept layer (call before SDL_DestroyRenderer).
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// The renderer of the frame being drawn; null when nothing is drawn (headless runs that
    /// take no screenshot draw nothing).
    [[nodiscard]] static Renderer* current();
    static void setCurrent(Renderer* renderer);

    [[nodiscard]] int width() const;
    [[nodiscard]] int height() const;

    /// Clears the whole output.
    void clear(Color color);
    /// Triangles with per-vertex colours, textured when `texture` is given.
    void drawGeometry(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices);
    /// A region of `texture` (`source` in its pixels: x, y, w, h) as a rectangle of `size` pixels
    /// centred on `center`, turned `degrees` clockwise on screen, tinted by `tint`.
    void drawTexture(const Texture& texture, const float source[4], Vec2 center, Vec2 size, float degrees,
                     Color tint, bool flipX = false);
    /// An axis-aligned filled rectangle (x, y, w, h in pixels).
    void fillRect(float x, float y, float w, float h, Color color);

    /// A layer: a picture of the output's size that an overlay draws the lower part of its frame
    /// into and copies over the output, so a later frame that changes only what lies above it copies
    /// the picture again instead of drawing all of that (a menu under a dimming veil). One is kept,
    /// for one owner at a time, and let go after a frame that did not use it. Only a window keeps one:
    /// an image in memory draws as it always did.
    [[nodiscard]] bool keepsLayers() const { return window_ && layers_; }
    /// Turns layers off (or on again, in a window): drawing goes straight into the output meanwhile,
    /// and the layer keeps what it holds. Tests compare the two.
    void setLayers(bool on);
    /// Draws into `owner`'s layer from now on, made at the output's size (what it held is lost);
    /// false, drawing on into the output, when it cannot be made.
    bool beginLayer(const void* owner);
    /// Draws into the output again, and copies the layer over it.
    void endLayer();
    /// Copies `owner`'s layer over the output as it was drawn last, unblended; false, drawing
    /// nothing, when it holds none of this size (another owner's took its place, the output was
    /// resized, or its pictures were lost: `forgetLayer`).
    bool drawLayer(const void* owner);
    /// What the layer holds is gone (SDL_RENDER_TARGETS_RESET).
    void forgetLayer() { layer_.owner = nullptr; }

    /// Writes what has been drawn so far as a PNG.
    bool savePng(const std::filesystem::path& file) const;
    /// What has been drawn so far: RGBA, 8 bits a channel, rows from the top; empty on failure.
    [[nodiscard]] std::vector<std::uint8_t> readPixels() const;

    /// Call before making a window's SDL renderer: SDL's software renderer then shows its frames
    /// through the window system's own image (X11's shared memory) rather than uploading each one to
    /// a GL texture, which on a machine without a GPU (llvmpipe) cost more than drawing the frame. GL
    /// renderers are not affected; SDL_FRAMEBUFFER_ACCELERATION in the environment still decides. It
    /// also gives Mesa's llvmpipe one rasteriser thread for each 1280x720 of the display (at most 4)
    /// unless LP_NUM_THREADS is set already. Video must be initialised.
    static void prepareWindow();

    /// Frees what the engine made for an SDL renderer (its textures); call it before
    /// SDL_DestroyRenderer.
    static void releaseSdl(SDL_Renderer* renderer);

    static void addOverlay(Engine& engine, Overlay* overlay);
    static void removeOverlay(Engine& engine, Overlay* overlay);
    /// Draws the overlays registered with `engine`, in order.
    void drawOverlays(const Engine& engine);

    [[nodiscard]] SDL_Renderer* sdl() const { return renderer_; }

private:
    /// `drawGeometry`'s mesh as a rectangle copy, when it is one (an upright quad of one colour with
    /// whole texture pixels); false, drawing nothing, when it is not.
    bool drawQuad(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices);
    /// A rectangle of one colour (x, y, size in pixels), unblended where it is opaque.
    void fillQuad(float x, float y, Vec2 size, Color color);
    /// `drawTexture`'s upright, unblended copy of `source` (x, y, w, h in the picture's pixels) to the
    /// rectangle at `corner` of `size` pixels, on a GL renderer, as triangles through the centres of the
    /// picture's pixels, coloured by them, when the picture is small and blown up far (a soft gradient
    /// such as the arena's floor): that is what linear filtering gives between those centres, without
    /// sampling the picture at every pixel, which is most of what a GL renderer without a GPU (llvmpipe)
    /// pays for a picture. Only the cells in view are drawn. False, drawing nothing, when it does not apply.
    bool drawSpread(const Texture& texture, const float source[4], Vec2 corner, Vec2 size, Color tint);

    /// Fills smaller than this (pixels) are blended by SDL as they are.
    static constexpr float MIN_VEIL_AREA = 4096;
    /// Colours kept as pictures for a window's see-through fills.
    static constexpr std::size_t MAX_FILLS = 8;
    /// Screen pixels a picture's pixel must at least span, each way, to be spread; pictures of at most
    /// MAX_SPREAD_PIXELS pixels (kept decoded for it), at most MAX_SPREAD_CELLS of them in view (a
    /// triangle costs llvmpipe about what a few hundred shaded pixels do).
    static constexpr float MIN_SPREAD = 16;
    static constexpr int MAX_SPREAD_PIXELS = 4096;
    static constexpr int MAX_SPREAD_CELLS = 1024;

    SDL_Renderer* renderer_;
    /// SDL's software renderer (headless images, machines without GL), whose copies cost pixels.
    bool software_;
    /// Draws a window, frame after frame: rectangles go as copies (SDL's software renderer fills a
    /// triangle pixel by pixel, several hundred instructions each) and scaled pictures are kept. An
    /// image in memory (headless screenshots, tests) is drawn once and keeps SDL's triangles, so it
    /// stays exactly as it was.
    bool window_;
    /// The pixel format it draws into (SDL_PixelFormatEnum).
    std::uint32_t outputFormat_;
    /// Opaque pictures of the colours of a window's see-through fills, by colour (0xRRGGBB).
    std::vector<std::pair<std::uint32_t, std::shared_ptr<Texture>>> fills_;
    bool layers_ = true;
    struct Layer {
        const void* owner = nullptr; ///< whose drawing it holds; null: nothing
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
    };
    Layer layer_;
    bool inLayer_ = false;
    bool layerUsed_ = false; ///< drawn into or from since the overlays were last drawn
};

/// An image in memory drawn by SDL's software renderer: headless screenshots, tests and
/// benchmarks. Needs no display and no SDL_Init.
class OffscreenRenderer {
public:
    /// A transparent black image of `width` x `height` pixels; check `valid()`.
    OffscreenRenderer(int width, int height);
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    [[nodiscard]] bool valid() const { return renderer_ != nullptr; }
    [[nodiscard]] Renderer& renderer() { return *renderer_; }
    /// The pixel at (x, y) as 0..1 channels; transparent black outside the image.
    [[nodiscard]] Color pixel(int x, int y) const;

private:
    SDL_Surface* surface_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
};
