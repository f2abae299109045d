#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

/// A picture in memory. It keeps its pixels and makes the GPU texture of a renderer on first use,
/// so pictures can be loaded before any window exists and drawn headless too.
class Texture {
public:
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    /// A PNG by resource path ("Pictures/head_0" is assets/Pictures/head_0.png), loaded once and
    /// cached; null, with an error logged, when missing or unreadable.
    [[nodiscard]] static std::shared_ptr<Texture> load(std::string_view path);
    /// A picture made from RGBA pixels, row by row from the top (8 bits a channel, R first in memory).
    [[nodiscard]] static std::shared_ptr<Texture> fromPixels(int width, int height, const std::uint8_t* rgba);
    /// Takes over an SDL surface (text rendered by SDL_ttf, for instance).
    [[nodiscard]] static std::shared_ptr<Texture> fromSurface(SDL_Surface* surface);
    /// A 1x1 white picture, for untextured graphics.
    [[nodiscard]] static const std::shared_ptr<Texture>& white();

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    /// The texture for `renderer`, made on first use. Engine use only.
    [[nodiscard]] SDL_Texture* sdlTexture(SDL_Renderer* renderer) const;

    /// The same picture with every pixel white and its alpha kept, made on first use: tinted by a
    /// colour it draws the picture's silhouette in that colour (the "flash" material).
    [[nodiscard]] const Texture& silhouette() const;
    /// The pixels, RGBA (SDL_PIXELFORMAT_RGBA32). Engine use only.
    [[nodiscard]] SDL_Surface* sdlSurface() const { return surface_; }

    /// Frees every texture made for `renderer`. Call it before destroying an SDL renderer, which
    /// takes its textures with it (`Renderer::releaseSdl` does).
    static void releaseRenderer(SDL_Renderer* renderer);
    /// Forgets the pictures loaded by path, so edited files load anew; pictures in use stay valid.
    static void clearCache();

private:
    explicit Texture(SDL_Surface* surface);
    SDL_Surface* surface_;
    int width_;
    int height_;
    mutable SDL_Texture* texture_ = nullptr;
    mutable SDL_Renderer* owner_ = nullptr;
    /// Textures for renderers other than `owner_` (a window and an offscreen image at once).
    mutable std::vector<std::pair<SDL_Renderer*, SDL_Texture*>> others_;
    mutable std::unique_ptr<Texture> silhouette_;
};
