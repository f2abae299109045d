#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

/// A picture. It keeps its pixels and makes the GPU texture of a renderer on first use, so pictures
/// can be loaded before any window exists and drawn headless too. A picture loaded from a file knows
/// its size from the file's header and decodes its pixels only when first drawn: a headless run that
/// draws nothing decodes nothing. Once its texture is made it lets its pixels go (the file gives them
/// again if another renderer or a derived picture needs them), so a picture is in memory once, not
/// twice. Pictures loaded by path stay cached while something holds them: they go with the scene.
class Texture {
public:
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    /// A PNG by resource path ("Pictures/head_0" is assets/Pictures/head_0.png), cached while
    /// something holds it; null, with an error logged, when missing or not a PNG. Pixels that turn out
    /// unreadable when first needed are logged once and the picture draws nothing.
    [[nodiscard]] static std::shared_ptr<Texture> load(std::string_view path);
    /// A picture made from RGBA pixels, row by row from the top (8 bits a channel, R first in memory).
    [[nodiscard]] static std::shared_ptr<Texture> fromPixels(int width, int height, const std::uint8_t* rgba);
    /// Takes over an SDL surface (text rendered by SDL_ttf, for instance).
    [[nodiscard]] static std::shared_ptr<Texture> fromSurface(SDL_Surface* surface);
    /// A 1x1 white picture, for untextured graphics.
    [[nodiscard]] static const std::shared_ptr<Texture>& white();

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    /// The texture for `renderer`, made on first use; null when the pixels cannot be decoded. Engine
    /// use only.
    [[nodiscard]] SDL_Texture* sdlTexture(SDL_Renderer* renderer) const;
    /// The region `source` of the picture scaled to `width` x `height` pixels, for `renderer`, in the
    /// pixel format `format` (the output's) when the picture is opaque: made once and kept while the same
    /// region is asked for at the same size (the background, drawn at the size it is shown every frame, is
    /// scaled once, not every frame). A few sizes are kept at once, the least recently drawn going first,
    /// and 16 MB of copies over all pictures.
    /// With `once` false a copy is made only for a size asked for before, so a picture whose size changes
    /// every frame (a zooming view) is not scaled twice a frame; null until then. `tint` (red, green, blue
    /// and alpha bytes from the top, 0xffffffff none) is multiplied into the copy, to be drawn untinted.
    /// Null when it cannot be made. Engine use only.
    [[nodiscard]] SDL_Texture* scaledCopy(SDL_Renderer* renderer, const SDL_Rect& source, int width,
                                          int height, std::uint32_t format, bool once = true,
                                          std::uint32_t tint = UNTINTED) const;
    static constexpr std::uint32_t UNTINTED = 0xffffffff;
    /// Bytes of the scaled copies kept now, over all pictures.
    [[nodiscard]] static std::size_t scaledCopyBytes();
    /// Whether every pixel is fully opaque (decodes the pixels; false when they cannot be), so copies
    /// need no blending.
    [[nodiscard]] bool opaque() const;
    /// Whether the pixels have been decoded yet (a picture from a file may since have let them go to
    /// its texture).
    [[nodiscard]] bool decoded() const { return surface_ != nullptr || everDecoded_; }

    /// The same picture with every pixel white and its alpha kept, made on first use: tinted by a
    /// colour it draws the picture's silhouette in that colour (the "flash" material).
    [[nodiscard]] const Texture& silhouette() const;
    /// The same picture in contrasting colours, alpha kept, made on first use (the "tint" material
    /// draws it): every hue turned half round, and the picture made light, a mostly dark one by
    /// turning its lightness over (so its outlines still show), a light one by lifting its darks.
    /// White stays white, so a tint colour shows as it is on white.
    [[nodiscard]] const Texture& contrasting() const;
    /// The pixels, RGBA (SDL_PIXELFORMAT_RGBA32), decoded on first use; null when they cannot be
    /// (logged once). Engine use only.
    [[nodiscard]] SDL_Surface* sdlSurface() const;

    /// Frees every texture made for `renderer`. Call it before destroying an SDL renderer, which
    /// takes its textures with it (`Renderer::releaseSdl` does).
    static void releaseRenderer(SDL_Renderer* renderer);
    /// Forgets the pictures loaded by path, so edited files load anew; pictures in use stay valid.
    static void clearCache();

private:
    enum class Opacity { Unknown, Opaque, Translucent };
    struct Scaled {
        SDL_Renderer* renderer = nullptr;
        int x = 0, y = 0, w = 0, h = 0; ///< the region scaled
        int width = 0, height = 0;      ///< its size once scaled
        std::uint32_t tint = UNTINTED;  ///< multiplied in
        SDL_Texture* texture = nullptr;
        std::uint64_t used = 0; ///< when last drawn, in `scaledCopy` calls of every picture
        [[nodiscard]] std::size_t bytes() const { return std::size_t{4} * width * height; }
        [[nodiscard]] bool same(const Scaled& o) const
        {
            return renderer == o.renderer && x == o.x && y == o.y && w == o.w && h == o.h &&
                   width == o.width && height == o.height && tint == o.tint;
        }
    };
    /// Scaled copies kept a picture (a button's picture may show at a few sizes on one screen).
    static constexpr std::size_t MAX_SCALED = 8;
    /// Sizes asked for without a copy, remembered a picture.
    static constexpr std::size_t MAX_ASKED = 8;

    explicit Texture(SDL_Surface* surface);
    /// A picture in `file`, of the size its header gives, not decoded yet.
    Texture(std::string file, int width, int height);
    /// Destroys the least recently drawn scaled copies of every picture, but `keep`, while they
    /// take more than their budget.
    static void trimScaled(const SDL_Texture* keep);
    /// Frees the pixels of a picture from a file once it has a texture; its opacity is kept.
    void releasePixels() const;

    mutable SDL_Surface* surface_;
    std::string file_;                 ///< where undecoded pixels are; empty for pictures made in memory
    mutable bool undecodable_ = false; ///< decoding failed (logged); not retried
    mutable bool everDecoded_ = false;
    mutable Opacity opacity_ = Opacity::Unknown;
    int width_;
    int height_;
    mutable SDL_Texture* texture_ = nullptr;
    mutable SDL_Renderer* owner_ = nullptr;
    /// Textures for renderers other than `owner_` (a window and an offscreen image at once).
    mutable std::vector<std::pair<SDL_Renderer*, SDL_Texture*>> others_;
    mutable std::unique_ptr<Texture> silhouette_;
    mutable std::unique_ptr<Texture> contrasting_;
    mutable std::vector<Scaled> scaled_;
    mutable std::vector<Scaled> asked_; ///< sizes asked for once, without `once`; the oldest goes first
};
