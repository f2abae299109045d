#include "engine/render/Renderer.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {
Renderer* currentRenderer = nullptr;

Uint8 toByte(float channel)
{
    const float c = channel < 0 ? 0 : (channel > 1 ? 1 : channel);
    return static_cast<Uint8>(std::lround(c * 255));
}

SDL_Color toSdl(Color c)
{
    return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
}
} // namespace

Renderer* Renderer::current()
{
    return currentRenderer;
}

void Renderer::setCurrent(Renderer* renderer)
{
    currentRenderer = renderer;
}

int Renderer::width() const
{
    int w = 0;
    SDL_GetRendererOutputSize(renderer_, &w, nullptr);
    return w;
}

int Renderer::height() const
{
    int h = 0;
    SDL_GetRendererOutputSize(renderer_, nullptr, &h);
    return h;
}

void Renderer::clear(Color color)
{
    const SDL_Color c = toSdl(color);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
}

void Renderer::drawGeometry(const Texture* texture, std::span<const Vertex> vertices,
                            std::span<const int> indices)
{
    if (vertices.empty()) {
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
        // Vertex colours alone tint; undo the tint a drawTexture call may have left.
        SDL_SetTextureColorMod(sdlTexture, 255, 255, 255);
        SDL_SetTextureAlphaMod(sdlTexture, 255);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    SDL_RenderGeometry(renderer_, sdlTexture, converted.data(), static_cast<int>(converted.size()),
                       indices.empty() ? nullptr : indices.data(), static_cast<int>(indices.size()));
}

void Renderer::drawTexture(const Texture& texture, const float source[4], Vec2 center, Vec2 size,
                           float degrees, Color tint, bool flipX)
{
    SDL_Texture* sdlTexture = texture.sdlTexture(renderer_);
    if (!sdlTexture || size.x <= 0 || size.y <= 0) {
        return;
    }
    const SDL_Color c = toSdl(tint);
    if (c.a == 0) {
        return;
    }
    SDL_SetTextureColorMod(sdlTexture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(sdlTexture, c.a);
    const SDL_Rect src{static_cast<int>(source[0]), static_cast<int>(source[1]), static_cast<int>(source[2]),
                       static_cast<int>(source[3])};
    const SDL_FRect dst{center.x - size.x / 2, center.y - size.y / 2, size.x, size.y};
    SDL_RenderCopyExF(renderer_, sdlTexture, &src, &dst, degrees, nullptr,
                      flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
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
    const bool saved = surface && IMG_SavePNG(surface, file.string().c_str()) == 0;
    if (!saved) {
        Log::error("cannot write the picture " + file.string() + ": " + IMG_GetError());
    }
    SDL_FreeSurface(surface);
    return saved;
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
}

OffscreenRenderer::OffscreenRenderer(int width, int height)
{
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32,
                                              SDL_PIXELFORMAT_ARGB8888);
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
