#include "engine/render/Renderer.h"

#include "engine/core/Context.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/ImageLibrary.h"
#include "engine/render/Texture.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string>

namespace {
/// The renderer the run draws with now; none in a headless run until its screenshot.
struct Drawing {
    Renderer* renderer = nullptr;
};

/// The largest scaled copy kept for a picture, in outputs' worth of pixels; a bigger one (a picture
/// blown up far past the screen) is left to SDL.
constexpr float MAX_SCALED_COPY = 4;

/// The pixels of an offscreen image.
constexpr Uint32 OFFSCREEN_FORMAT = SDL_PIXELFORMAT_ARGB8888;

#ifndef __EMSCRIPTEN__
/// Mesa's llvmpipe's rasteriser threads, from the environment, and the most `prepareWindow` gives it.
constexpr const char* RASTER_THREADS = "LP_NUM_THREADS";
constexpr long MAX_RASTER_THREADS = 4;
#endif

Uint8 toByte(float channel)
{
    const float c = channel < 0 ? 0 : (channel > 1 ? 1 : channel);
    return static_cast<Uint8>(std::lround(c * 255));
}

SDL_Color toSdl(Color c)
{
    return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
}

SDL_Vertex lerp(const SDL_Vertex& a, const SDL_Vertex& b, float t)
{
    const auto mix = [t](float x, float y) { return x + (y - x) * t; };
    const auto mixByte = [&](Uint8 x, Uint8 y) { return static_cast<Uint8>(std::lround(mix(x, y))); };
    return {{mix(a.position.x, b.position.x), mix(a.position.y, b.position.y)},
            {mixByte(a.color.r, b.color.r), mixByte(a.color.g, b.color.g), mixByte(a.color.b, b.color.b),
             mixByte(a.color.a, b.color.a)},
            {mix(a.tex_coord.x, b.tex_coord.x), mix(a.tex_coord.y, b.tex_coord.y)}};
}

struct Box {
    float left, top, right, bottom;
};

/// Cuts the triangle a, b, c to `box` and appends what is left as a fan.
void clipTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, const Box& box,
                  std::vector<SDL_Vertex>& vertices, std::vector<int>& indices)
{
    // Reused: every cut of a frame goes through here.
    static std::vector<SDL_Vertex> polygon;
    static std::vector<SDL_Vertex> kept;
    polygon.assign({a, b, c});
    // The signed distance inside each edge of the box (>= 0 inside), left, right, top, bottom.
    for (int edge = 0; edge < 4; ++edge) {
        const auto inside = [&](const SDL_Vertex& v) {
            switch (edge) {
            case 0:
                return v.position.x - box.left;
            case 1:
                return box.right - v.position.x;
            case 2:
                return v.position.y - box.top;
            default:
                return box.bottom - v.position.y;
            }
        };
        kept.clear();
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const SDL_Vertex& from = polygon[i];
            const SDL_Vertex& to = polygon[(i + 1) % polygon.size()];
            const float d0 = inside(from);
            const float d1 = inside(to);
            if (d0 >= 0) {
                kept.push_back(from);
            }
            if ((d0 >= 0) != (d1 >= 0)) {
                kept.push_back(lerp(from, to, d0 / (d0 - d1)));
            }
        }
        polygon.swap(kept);
        if (polygon.size() < 3) {
            return;
        }
    }
    const int first = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), polygon.begin(), polygon.end());
    for (int i = 1; i + 1 < static_cast<int>(polygon.size()); ++i) {
        indices.insert(indices.end(), {first, first + i, first + i + 1});
    }
}

/// Draws triangles (by `indices`, or every three vertices without them). A fully transparent mesh is
/// skipped, and a mesh reaching outside the target is cut to it first: SDL 2.26's software renderer
/// works out a triangle in 32-bit integers that overflow for triangles many thousand pixels across (such
/// as the drag pad's ring at rest, scaled a hundred times) and then reads outside the picture.
void submit(SDL_Renderer* renderer, SDL_Texture* texture, std::span<const SDL_Vertex> vertices,
            std::span<const int> indices)
{
    if (std::all_of(vertices.begin(), vertices.end(), [](const SDL_Vertex& v) { return v.color.a == 0; })) {
        return;
    }
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    const Box target{0, 0, static_cast<float>(w), static_cast<float>(h)};
    const bool inside = std::all_of(vertices.begin(), vertices.end(), [&](const SDL_Vertex& v) {
        return v.position.x >= target.left && v.position.x <= target.right && v.position.y >= target.top &&
               v.position.y <= target.bottom;
    });
    if (inside) {
        SDL_RenderGeometry(renderer, texture, vertices.data(), static_cast<int>(vertices.size()),
                           indices.empty() ? nullptr : indices.data(), static_cast<int>(indices.size()));
        return;
    }
    static std::vector<SDL_Vertex> cut; // reused: cut meshes may come every frame
    static std::vector<int> cutIndices;
    cut.clear();
    cutIndices.clear();
    const std::size_t corners = indices.empty() ? vertices.size() : indices.size();
    const auto at = [&](std::size_t i) -> const SDL_Vertex& {
        return vertices[indices.empty() ? i : static_cast<std::size_t>(indices[i])];
    };
    for (std::size_t i = 0; i + 2 < corners; i += 3) {
        clipTriangle(at(i), at(i + 1), at(i + 2), target, cut, cutIndices);
    }
    if (!cutIndices.empty()) {
        SDL_RenderGeometry(renderer, texture, cut.data(), static_cast<int>(cut.size()), cutIndices.data(),
                           static_cast<int>(cutIndices.size()));
    }
}
/// The pixel at (x, y) of `texture` as 0..1 channels; none when its pixels cannot be read.
std::optional<Color> pixelOf(const Texture& texture, int x, int y)
{
    const SDL_Surface* surface = texture.sdlSurface();
    if (!surface || x < 0 || y < 0 || x >= surface->w || y >= surface->h) {
        return std::nullopt;
    }
    // RGBA32 is R, G, B, A in memory.
    const auto* p = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
    return Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}
} // namespace

Renderer::Renderer(SDL_Renderer* renderer)
    : renderer_(renderer), software_(false), window_(SDL_RenderGetWindow(renderer) != nullptr),
      outputFormat_(OFFSCREEN_FORMAT)
{
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    if (SDL_Window* window = SDL_RenderGetWindow(renderer)) {
        outputFormat_ = SDL_GetWindowPixelFormat(window);
    }
}

Renderer::~Renderer()
{
    if (layer_.texture) {
        SDL_DestroyTexture(layer_.texture);
    }
}

void Renderer::setLayers(bool on)
{
    layers_ = on; // while off the layer is left as it is, and still holds what it held
}

bool Renderer::beginLayer(const void* owner)
{
    if (!keepsLayers() || inLayer_ || !SDL_RenderTargetSupported(renderer_)) {
        return false;
    }
    const int w = width();
    const int h = height();
    if (w <= 0 || h <= 0) {
        return false;
    }
    layer_.owner = nullptr;
    if (!layer_.texture || layer_.width != w || layer_.height != h) {
        if (layer_.texture) {
            SDL_DestroyTexture(layer_.texture);
        }
        // In the output's own format, so what is drawn into it is blended as it is into the output,
        // and copying it back is a plain copy of rows.
        layer_.texture = SDL_CreateTexture(renderer_, outputFormat_, SDL_TEXTUREACCESS_TARGET, w, h);
        layer_.width = w;
        layer_.height = h;
    }
    if (!layer_.texture || SDL_SetRenderTarget(renderer_, layer_.texture) != 0) {
        if (layer_.texture) {
            SDL_DestroyTexture(layer_.texture);
            layer_.texture = nullptr;
        }
        return false;
    }
    inLayer_ = true;
    layerUsed_ = true;
    layer_.owner = owner;
    return true;
}

void Renderer::endLayer()
{
    if (!inLayer_) {
        return;
    }
    inLayer_ = false;
    SDL_SetRenderTarget(renderer_, nullptr);
    if (!drawLayer(layer_.owner)) {
        layer_.owner = nullptr;
    }
}

bool Renderer::drawLayer(const void* owner)
{
    if (!keepsLayers() || inLayer_ || !owner || layer_.owner != owner || !layer_.texture ||
        layer_.width != width() || layer_.height != height()) {
        return false;
    }
    layerUsed_ = true;
    SDL_SetTextureBlendMode(layer_.texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(layer_.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(layer_.texture, 255);
    const SDL_Rect whole{0, 0, layer_.width, layer_.height};
    return SDL_RenderCopy(renderer_, layer_.texture, nullptr, &whole) == 0;
}

Renderer* Renderer::current()
{
    const Context* context = Context::currentOrNull();
    const Drawing* drawing = context ? context->find<Drawing>() : nullptr;
    return drawing ? drawing->renderer : nullptr;
}

void Renderer::setCurrent(Renderer* renderer)
{
    Context::current().get<Drawing>().renderer = renderer;
}

// A window boxed to the layout's proportions draws into its logical size (see `Application`).
int Renderer::width() const
{
    int w = 0;
    SDL_RenderGetLogicalSize(renderer_, &w, nullptr);
    if (w == 0) {
        SDL_GetRendererOutputSize(renderer_, &w, nullptr);
    }
    return w;
}

int Renderer::height() const
{
    int h = 0;
    SDL_RenderGetLogicalSize(renderer_, nullptr, &h);
    if (h == 0) {
        SDL_GetRendererOutputSize(renderer_, nullptr, &h);
    }
    return h;
}

void Renderer::clear(Color color)
{
    const SDL_Color c = toSdl(color);
    int boxed = 0;
    SDL_RenderGetLogicalSize(renderer_, &boxed, nullptr);
    if (boxed == 0) {
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderClear(renderer_);
        return;
    }
    // Black bars beside the box, the colour in it.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(renderer_, nullptr);
}

void Renderer::drawGeometry(const Texture* texture, std::span<const Vertex> vertices,
                            std::span<const int> indices)
{
    if (vertices.empty() || (window_ && drawQuad(texture, vertices, indices))) {
        return;
    }
    static std::vector<SDL_Vertex> converted; // reused: the UI draws many small meshes a frame
    converted.resize(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& v = vertices[i];
        converted[i] = {{v.position.x, v.position.y}, toSdl(v.color), {v.uv.x, v.uv.y}};
    }
    SDL_Texture* sdlTexture = texture ? texture->sdlTexture(renderer_) : nullptr;
    if (sdlTexture) {
        // Vertex colours alone tint; undo the tint and blending a drawTexture call may have left.
        SDL_SetTextureColorMod(sdlTexture, 255, 255, 255);
        SDL_SetTextureAlphaMod(sdlTexture, 255);
        SDL_SetTextureBlendMode(sdlTexture, SDL_BLENDMODE_BLEND);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    submit(renderer_, sdlTexture, converted, indices);
}

bool Renderer::drawQuad(const Texture* texture, std::span<const Vertex> vertices,
                        std::span<const int> indices)
{
    // The quad every image and text builds: corners around it from the bottom left, two triangles.
    static constexpr std::array<int, 6> QUAD = {0, 1, 2, 2, 3, 0};
    if (vertices.size() != 4 || indices.size() != QUAD.size() ||
        !std::equal(QUAD.begin(), QUAD.end(), indices.begin())) {
        return false;
    }
    const Vertex& a = vertices[0];
    const Vertex& b = vertices[1];
    const Vertex& c = vertices[2];
    const Vertex& d = vertices[3];
    const auto upright = [](Vec2 p, Vec2 q, Vec2 r, Vec2 t) {
        return p.x == q.x && r.x == t.x && p.y == t.y && q.y == r.y;
    };
    if (!upright(a.position, b.position, c.position, d.position) || !upright(a.uv, b.uv, c.uv, d.uv) ||
        a.color != b.color || a.color != c.color || a.color != d.color) {
        return false;
    }
    const float across = c.position.x - a.position.x;
    const float down = b.position.y - a.position.y;
    // A picture upside down is left to the triangles.
    if ((down < 0) != (b.uv.y - a.uv.y < 0)) {
        return false;
    }
    const bool flipX = (across < 0) != (c.uv.x - a.uv.x < 0);
    const float x = std::min(a.position.x, c.position.x);
    const float y = std::min(a.position.y, b.position.y);
    const Vec2 size{std::fabs(across), std::fabs(down)};
    if (size.x == 0 || size.y == 0) {
        return true;
    }
    if (!texture) {
        fillQuad(x, y, size, a.color);
        return true;
    }
    // The picture's region in whole pixels; a part of a pixel (a bar filled to a share) is left to the
    // triangles, which cut it exactly.
    float source[4];
    const float u0 = std::min(a.uv.x, c.uv.x) * static_cast<float>(texture->width());
    const float u1 = std::max(a.uv.x, c.uv.x) * static_cast<float>(texture->width());
    const float v0 = std::min(a.uv.y, b.uv.y) * static_cast<float>(texture->height());
    const float v1 = std::max(a.uv.y, b.uv.y) * static_cast<float>(texture->height());
    const float ends[4] = {u0, v0, u1, v1};
    for (const float end : ends) {
        if (std::fabs(end - std::round(end)) > 0.01f) {
            return false;
        }
    }
    source[0] = std::round(u0);
    source[1] = std::round(v0);
    source[2] = std::round(u1) - source[0];
    source[3] = std::round(v1) - source[1];
    if (source[2] <= 0 || source[3] <= 0) {
        return false;
    }
    // One pixel stretched (a plain panel's or a dimming veil's white picture) is a fill of its colour.
    if (source[2] == 1 && source[3] == 1) {
        if (const auto pixel = pixelOf(*texture, static_cast<int>(source[0]), static_cast<int>(source[1]))) {
            fillQuad(
                x, y, size,
                {a.color.r * pixel->r, a.color.g * pixel->g, a.color.b * pixel->b, a.color.a * pixel->a});
        }
        return true;
    }
    drawTexture(*texture, source, {x + size.x / 2, y + size.y / 2}, size, 0, a.color, flipX);
    return true;
}

void Renderer::fillQuad(float x, float y, Vec2 size, Color color)
{
    const SDL_Color c = toSdl(color);
    if (c.a == 0) {
        return;
    }
    // SDL's software renderer blends a fill pixel by pixel in a generic loop; a window copies an opaque
    // picture of the colour at a constant alpha instead, which it blends two pixels at a time.
    if (window_ && software_ && c.a != 255 && size.x * size.y >= MIN_VEIL_AREA) {
        const std::uint32_t rgb =
            static_cast<std::uint32_t>(c.r) << 16 | static_cast<std::uint32_t>(c.g) << 8 | c.b;
        auto found =
            std::find_if(fills_.begin(), fills_.end(), [rgb](const auto& f) { return f.first == rgb; });
        if (found == fills_.end()) {
            if (fills_.size() >= MAX_FILLS) {
                fills_.erase(fills_.begin());
            }
            const std::uint8_t pixel[4] = {c.r, c.g, c.b, 255};
            fills_.emplace_back(rgb, Texture::fromPixels(1, 1, pixel));
            found = std::prev(fills_.end());
        }
        const SDL_Rect whole{static_cast<int>(x), static_cast<int>(y), static_cast<int>(size.x),
                             static_cast<int>(size.y)};
        SDL_Texture* copy =
            found->second && whole.w > 0 && whole.h > 0
                ? found->second->scaledCopy(renderer_, {0, 0, 1, 1}, whole.w, whole.h, outputFormat_, false)
                : nullptr;
        if (copy) {
            SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
            SDL_SetTextureColorMod(copy, 255, 255, 255);
            SDL_SetTextureAlphaMod(copy, c.a);
            SDL_RenderCopy(renderer_, copy, nullptr, &whole);
            return;
        }
    }
    SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    const SDL_FRect rect{x, y, size.x, size.y};
    SDL_RenderFillRectF(renderer_, &rect);
}

void Renderer::drawTexture(const Texture& texture, const float source[4], Vec2 center, Vec2 size,
                           float degrees, Color tint, bool flipX)
{
    const SDL_Color c = toSdl(tint);
    if (size.x <= 0 || size.y <= 0 || c.a == 0) {
        return;
    }
    const float outputWidth = static_cast<float>(width());
    const float outputHeight = static_cast<float>(height());
    const float reach = 0.5f * std::sqrt(size.x * size.x + size.y * size.y);
    if (center.x + reach < 0 || center.y + reach < 0 || center.x - reach > outputWidth ||
        center.y - reach > outputHeight) {
        return;
    }
    const bool upright = !flipX && std::fmod(degrees, 360.0f) == 0;
    // Before the texture is made: a picture that is spread keeps its few pixels instead.
    if (upright && c.a == 255 && !software_ &&
        drawSpread(texture, source, {center.x - size.x / 2, center.y - size.y / 2}, size, tint)) {
        return;
    }
    SDL_Texture* sdlTexture = texture.sdlTexture(renderer_);
    if (!sdlTexture) {
        return;
    }
    const SDL_Rect src{static_cast<int>(source[0]), static_cast<int>(source[1]), static_cast<int>(source[2]),
                       static_cast<int>(source[3])};
    const SDL_FRect dst{center.x - size.x / 2, center.y - size.y / 2, size.x, size.y};
    if (upright) {
        // An opaque picture drawn upright and unfaded hides what is below: no blending.
        const bool cover = c.a == 255 && texture.opaque();
        const SDL_BlendMode blend = cover ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        // SDL's software renderer scales a copy that reaches past the output whole, every time, before
        // cutting it: scale it once instead and copy only what shows.
        const SDL_Rect whole{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
                             static_cast<int>(dst.h)};
        const bool scaled = whole.w != src.w || whole.h != src.h;
        const bool cut = whole.x < 0 || whole.y < 0 || static_cast<float>(whole.x + whole.w) > outputWidth ||
                         static_cast<float>(whole.y + whole.h) > outputHeight;
        const float area = static_cast<float>(whole.w) * static_cast<float>(whole.h);
        // A window's pictures shown at a steady size are scaled once too (SDL scales a blended copy
        // through scratch pictures made and freed each time), and tinted pictures are kept tinted: SDL
        // tints a copy pixel by pixel in a generic loop, several times slower than a plain blend.
        const bool tinted = c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255;
        const std::uint32_t baked = window_ ? static_cast<std::uint32_t>(c.r) << 24 |
                                                  static_cast<std::uint32_t>(c.g) << 16 |
                                                  static_cast<std::uint32_t>(c.b) << 8 | c.a
                                            : Texture::UNTINTED;
        SDL_Texture* copy = software_ && (scaled || (window_ && tinted)) && (cut || window_) && whole.w > 0 &&
                                    whole.h > 0 && area <= MAX_SCALED_COPY * outputWidth * outputHeight
                                ? texture.scaledCopy(renderer_, src, whole.w, whole.h, outputFormat_,
                                                     cut && baked == Texture::UNTINTED, baked)
                                : nullptr;
        SDL_Texture* drawn = copy ? copy : sdlTexture;
        SDL_SetTextureBlendMode(drawn, blend);
        if (copy && baked != Texture::UNTINTED) {
            SDL_SetTextureColorMod(drawn, 255, 255, 255);
            SDL_SetTextureAlphaMod(drawn, 255);
        } else {
            SDL_SetTextureColorMod(drawn, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(drawn, c.a);
        }
        if (copy) {
            SDL_RenderCopy(renderer_, copy, nullptr, &whole);
        } else {
            SDL_RenderCopyF(renderer_, sdlTexture, &src, &dst);
        }
        return;
    }
    SDL_SetTextureBlendMode(sdlTexture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(sdlTexture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(sdlTexture, c.a);
    SDL_RenderCopyExF(renderer_, sdlTexture, &src, &dst, degrees, nullptr,
                      flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
}

bool Renderer::drawSpread(const Texture& texture, const float source[4], Vec2 corner, Vec2 size, Color tint)
{
    const int sx = static_cast<int>(source[0]);
    const int sy = static_cast<int>(source[1]);
    const int sw = static_cast<int>(source[2]);
    const int sh = static_cast<int>(source[3]);
    if (sw <= 0 || sh <= 0 || sw * sh > MAX_SPREAD_PIXELS || size.x < MIN_SPREAD * static_cast<float>(sw) ||
        size.y < MIN_SPREAD * static_cast<float>(sh) || !texture.opaque()) {
        return false;
    }
    const SDL_Surface* pixels = texture.sdlSurface();
    if (!pixels || sx < 0 || sy < 0 || sx + sw > pixels->w || sy + sh > pixels->h) {
        return false;
    }
    // Lines through the left edge, every pixel's centre and the right edge (k from 0 to sw + 1); the
    // edges take their pixel's colour, as a filter clamped to the picture does. Rows likewise.
    const auto line = [](int k, int n, float from, float span) {
        const float u = k == 0 ? 0.0f : (k > n ? static_cast<float>(n) : static_cast<float>(k) - 0.5f);
        return from + u / static_cast<float>(n) * span;
    };
    const float outputWidth = static_cast<float>(width());
    const float outputHeight = static_cast<float>(height());
    // The cells in view: from line first to line last.
    const auto inView = [&](int n, float from, float span, float output, int& first, int& last) {
        first = 0;
        while (first < n && line(first + 1, n, from, span) <= 0) {
            ++first;
        }
        last = n + 1;
        while (last > first + 1 && line(last - 1, n, from, span) >= output) {
            --last;
        }
    };
    int left = 0, right = 0, top = 0, bottom = 0;
    inView(sw, corner.x, size.x, outputWidth, left, right);
    inView(sh, corner.y, size.y, outputHeight, top, bottom);
    const int across = right - left + 1;
    const int down = bottom - top + 1;
    if ((across - 1) * (down - 1) > MAX_SPREAD_CELLS) {
        return false;
    }
    static std::vector<SDL_Vertex> vertices; // reused: the floor is spread every frame
    static std::vector<int> indices;
    vertices.clear();
    indices.clear();
    const SDL_Color t = toSdl(tint);
    const auto times = [](Uint8 a, Uint8 b) { return static_cast<Uint8>((a * b + 127) / 255); };
    for (int j = top; j <= bottom; ++j) {
        const int py = sy + std::clamp(j - 1, 0, sh - 1);
        const auto* row = static_cast<const std::uint8_t*>(pixels->pixels) + py * pixels->pitch;
        for (int i = left; i <= right; ++i) {
            const std::uint8_t* p = row + (sx + std::clamp(i - 1, 0, sw - 1)) * 4; // RGBA32: R, G, B, A
            vertices.push_back({{line(i, sw, corner.x, size.x), line(j, sh, corner.y, size.y)},
                                {times(p[0], t.r), times(p[1], t.g), times(p[2], t.b), 255},
                                {0, 0}});
        }
    }
    for (int j = 0; j + 1 < down; ++j) {
        for (int i = 0; i + 1 < across; ++i) {
            const int a = j * across + i;
            indices.insert(indices.end(), {a, a + 1, a + across + 1, a + across + 1, a + across, a});
        }
    }
    if (!indices.empty()) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_RenderGeometry(renderer_, nullptr, vertices.data(), static_cast<int>(vertices.size()),
                           indices.data(), static_cast<int>(indices.size()));
    }
    return true;
}

void Renderer::fillRect(float x, float y, float w, float h, Color color)
{
    const SDL_Color c = toSdl(color);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    const SDL_FRect rect{x, y, w, h};
    SDL_RenderFillRectF(renderer_, &rect);
}

std::vector<std::uint8_t> Renderer::readPixels() const
{
    const int w = width();
    const int h = height();
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4);
    if (w <= 0 || h <= 0 ||
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) != 0) {
        Log::error(std::string("cannot read the drawn pixels: ") + SDL_GetError());
        return {};
    }
    return pixels;
}

bool Renderer::savePng(const std::filesystem::path& file) const
{
    std::vector<std::uint8_t> pixels = readPixels();
    if (pixels.empty()) {
        return false;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width(), height(), 32,
                                                              width() * 4, SDL_PIXELFORMAT_RGBA32);
    const ImageLibrary* images = ImageLibrary::get();
    const bool saved = surface && images && images->savePng(surface, file.string().c_str()) == 0;
    if (!saved) {
        Log::error("cannot write the picture " + file.string() + ": " +
                   (images ? IMG_GetError() : "no picture library"));
    }
    SDL_FreeSurface(surface);
    return saved;
}

void Renderer::prepareWindow()
{
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
#ifndef __EMSCRIPTEN__
    // Mesa's llvmpipe (GL on the CPU, where there is no GPU) rasterises in a thread a core. A 2D frame
    // keeps few busy, and the rest cost CPU handing out and waiting for work: a level battle at
    // 1280x720 took 10.5 ms of CPU a frame in 15 threads, 7.2 in one. One thread for each 1280x720 of
    // the display, up to 4, keeps a full-screen frame within a 60 Hz frame's time. Read when the GL
    // context is made; a player's own setting stays, and a GPU's driver does not read it.
    if (const char* own = std::getenv(RASTER_THREADS); !own || *own == '\0') {
        constexpr long SHARE = 1280 * 720;
        SDL_DisplayMode mode{};
        const long pixels =
            SDL_GetDesktopDisplayMode(0, &mode) == 0 ? static_cast<long>(mode.w) * mode.h : SHARE;
        const long threads = std::clamp((pixels + SHARE - 1) / SHARE, 1L, MAX_RASTER_THREADS);
        setenv(RASTER_THREADS, std::to_string(threads).c_str(), 1);
    }
#endif
}

void Renderer::releaseSdl(SDL_Renderer* renderer)
{
    Texture::releaseRenderer(renderer);
}

void Renderer::addOverlay(Engine& engine, Overlay* overlay)
{
    auto& list = engine.registries().overlays;
    if (overlay && std::find(list.begin(), list.end(), overlay) == list.end()) {
        list.push_back(overlay);
    }
}

void Renderer::removeOverlay(Engine& engine, Overlay* overlay)
{
    std::erase(engine.registries().overlays, overlay);
}

void Renderer::drawOverlays(const Engine& engine)
{
    // A copy: an overlay may add or remove overlays while it draws.
    const auto& overlays = engine.registries().overlays;
    std::vector<Overlay*> order = overlays;
    std::stable_sort(order.begin(), order.end(), [](const Overlay* a, const Overlay* b) {
        return a->overlayOrder() < b->overlayOrder();
    });
    for (Overlay* overlay : order) {
        if (std::find(overlays.begin(), overlays.end(), overlay) != overlays.end()) {
            overlay->drawOverlay(*this);
        }
    }
    // A layer no overlay drew from this frame (the dialog closed) is let go.
    if (!layerUsed_ && layer_.texture) {
        SDL_DestroyTexture(layer_.texture);
        layer_ = {};
    }
    layerUsed_ = false;
}

OffscreenRenderer::OffscreenRenderer(int width, int height)
{
    surface_ =
        SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32, OFFSCREEN_FORMAT);
    SDL_Renderer* sdl = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    if (!sdl) {
        Log::error(std::string("cannot make an offscreen image: ") + SDL_GetError());
        return;
    }
    renderer_ = std::make_unique<Renderer>(sdl);
}

OffscreenRenderer::~OffscreenRenderer()
{
    if (renderer_) {
        if (Renderer::current() == renderer_.get()) {
            Renderer::setCurrent(nullptr);
        }
        Renderer::releaseSdl(renderer_->sdl());
        SDL_DestroyRenderer(renderer_->sdl());
    }
    SDL_FreeSurface(surface_);
}

Color OffscreenRenderer::pixel(int x, int y) const
{
    if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) {
        return {0, 0, 0, 0};
    }
    // The software renderer draws straight into the surface once its queued commands run.
    SDL_RenderFlush(renderer_->sdl());
    const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
    Uint32 value = 0;
    std::memcpy(&value, row + x * 4, 4);
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetRGBA(value, surface_->format, &r, &g, &b, &a);
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}
