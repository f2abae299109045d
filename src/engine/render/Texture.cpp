#include "engine/render/Texture.h"

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/core/ResourceCache.h"
#include "engine/core/Resources.h"
#include "engine/render/ImageLibrary.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {
/// The run's pictures.
struct Textures {
    ResourceCache<Texture> cache{ResourceCache<Texture>::Hold::Weak}; // a scene's pictures go with it
};

ResourceCache<Texture>& cache()
{
    return Context::current().get<Textures>().cache;
}

/// Every live texture, so a renderer going away can take its SDL textures back. Process-wide, not
/// the run's: a texture may outlive the run that loaded it (a test holds it, a cache dies late), and
/// must still find the list to leave it. Never destroyed, so one dying at exit still finds it.
std::vector<const Texture*>& live()
{
    static auto* textures = new std::vector<const Texture*>;
    return *textures;
}

/// Bytes of every scaled copy kept, over all pictures (process-wide, like the list above).
std::size_t& scaledBytes()
{
    static std::size_t bytes = 0;
    return bytes;
}

/// Scaled copies are kept up to this many bytes in all (four times a 1280x720 output at 4 bytes a
/// pixel); past it the least recently drawn go.
constexpr std::size_t MAX_SCALED_BYTES = std::size_t{16} << 20;

/// `surface` as RGBA32, taking it over; null when it cannot be converted.
SDL_Surface* toRgba(SDL_Surface* surface)
{
    if (!surface || surface->format->format == SDL_PIXELFORMAT_RGBA32) {
        return surface;
    }
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    return converted;
}

struct PictureSize {
    int width;
    int height;
};

/// Larger sides are refused rather than decoded: no picture of ours comes near.
constexpr std::uint32_t MAX_SIDE = 16384;

/// The size a PNG file's header gives, or why it gives none. Reads the first 24 bytes only.
std::optional<PictureSize> pngSize(const std::filesystem::path& file, std::string& why)
{
    // The signature, then the IHDR chunk: length, type, width and height (big-endian).
    constexpr std::array<std::uint8_t, 16> START = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                                    0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    std::array<std::uint8_t, 24> header{};
    std::ifstream in(file, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(header.data()), header.size())) {
        why = "too short for a PNG";
        return std::nullopt;
    }
    if (!std::equal(START.begin(), START.end(), header.begin())) {
        why = "not a PNG";
        return std::nullopt;
    }
    const auto be32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(header[at]) << 24 |
               static_cast<std::uint32_t>(header[at + 1]) << 16 |
               static_cast<std::uint32_t>(header[at + 2]) << 8 | header[at + 3];
    };
    const std::uint32_t width = be32(16);
    const std::uint32_t height = be32(20);
    if (width == 0 || height == 0 || width > MAX_SIDE || height > MAX_SIDE) {
        why = "its size " + std::to_string(width) + "x" + std::to_string(height) + " is out of range";
        return std::nullopt;
    }
    return PictureSize{static_cast<int>(width), static_cast<int>(height)};
}

/// Whether `renderer` takes RGBA32 pixels as they are. SDL's software renderer is left to convert
/// them once into the output's format, which it copies fastest; any other would convert them into a
/// temporary copy of the whole picture before the upload (13 MB for the arena's background).
bool takesRgba(SDL_Renderer* renderer)
{
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) != 0) {
        return false;
    }
    return std::find(info.texture_formats, info.texture_formats + info.num_texture_formats,
                     static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32)) !=
           info.texture_formats + info.num_texture_formats;
}

/// A texture of `surface` made without a converted copy, where the renderer allows it.
SDL_Texture* uploaded(SDL_Renderer* renderer, SDL_Surface* surface)
{
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32 || !takesRgba(renderer)) {
        return SDL_CreateTextureFromSurface(renderer, surface);
    }
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, surface->w, surface->h);
    if (texture && SDL_UpdateTexture(texture, nullptr, surface->pixels, surface->pitch) != 0) {
        SDL_DestroyTexture(texture);
        return SDL_CreateTextureFromSurface(renderer, surface);
    }
    return texture;
}

SDL_Texture* makeTexture(SDL_Renderer* renderer, SDL_Surface* surface)
{
    SDL_Texture* texture = uploaded(renderer, surface);
    if (!texture) {
        Log::error(std::string("cannot make a texture: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // Linear scaling of a picture one pixel wide or high reads past its pixels in SDL's software
    // renderer; a single row or column looks the same either way.
    const bool tiny = surface->w < 2 || surface->h < 2;
    SDL_SetTextureScaleMode(texture, tiny ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    return texture;
}

/// `source` of `from` (all of it when null) drawn into a new texture of `width` x `height` pixels in
/// `format`: the pixels themselves, unblended, multiplied by `tint` (red, green, blue, alpha bytes from the
/// top; whoever draws the copy blends it, and tints it if it is untinted).
/// Null, logged, when it cannot be made.
SDL_Texture* copyOf(SDL_Renderer* renderer, SDL_Texture* from, const SDL_Rect* source, Uint32 format,
                    int width, int height, Uint32 tint = Texture::UNTINTED)
{
    SDL_Texture* copy = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!copy) {
        Log::error(std::string("cannot make a scaled picture: ") + SDL_GetError());
        return nullptr;
    }
    SDL_Texture* target = SDL_GetRenderTarget(renderer);
    SDL_SetRenderTarget(renderer, copy);
    SDL_SetTextureBlendMode(from, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(from, static_cast<Uint8>(tint >> 24), static_cast<Uint8>(tint >> 16),
                           static_cast<Uint8>(tint >> 8));
    SDL_SetTextureAlphaMod(from, static_cast<Uint8>(tint));
    const SDL_Rect whole{0, 0, width, height};
    const bool drawn = SDL_RenderCopy(renderer, from, source, &whole) == 0;
    SDL_SetTextureBlendMode(from, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(from, 255, 255, 255);
    SDL_SetTextureAlphaMod(from, 255);
    SDL_SetRenderTarget(renderer, target);
    if (!drawn) {
        Log::error(std::string("cannot scale a picture: ") + SDL_GetError());
        SDL_DestroyTexture(copy);
        return nullptr;
    }
    SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
    return copy;
}
} // namespace

Texture::Texture(SDL_Surface* surface) : surface_(surface), width_(surface->w), height_(surface->h)
{
    live().push_back(this);
}

Texture::Texture(std::string file, int width, int height)
    : surface_(nullptr), file_(std::move(file)), width_(width), height_(height)
{
    live().push_back(this);
}

Texture::~Texture()
{
    std::erase(live(), this);
    if (texture_) {
        SDL_DestroyTexture(texture_);
    }
    for (const auto& [renderer, texture] : others_) {
        SDL_DestroyTexture(texture);
    }
    for (const Scaled& kept : scaled_) {
        scaledBytes() -= kept.bytes();
        SDL_DestroyTexture(kept.texture);
    }
    SDL_FreeSurface(surface_);
}

std::shared_ptr<Texture> Texture::load(std::string_view path)
{
    return cache().get(path, [path]() -> std::shared_ptr<Texture> {
        const auto file = Resources::locate(path, {".png"});
        if (!file) {
            Log::error("picture \"" + std::string(path) + "\" not found under " + Resources::root().string());
            return nullptr;
        }
        std::string why;
        const auto size = pngSize(*file, why);
        if (!size) {
            Log::error("picture \"" + std::string(path) + "\" (" + file->string() +
                       ") cannot be read: " + why);
            return nullptr;
        }
        return std::shared_ptr<Texture>(new Texture(file->string(), size->width, size->height));
    });
}

SDL_Surface* Texture::sdlSurface() const
{
    if (surface_ || undecodable_ || file_.empty()) {
        return surface_;
    }
    const ImageLibrary* images = ImageLibrary::get();
    SDL_Surface* surface = images ? toRgba(images->load(file_.c_str())) : nullptr;
    if (!surface && images) { // without the library, its loading logged why
        Log::error("picture " + file_ + " cannot be decoded: " + IMG_GetError());
    } else if (surface->w != width_ || surface->h != height_) {
        Log::error("picture " + file_ + " decodes to " + std::to_string(surface->w) + "x" +
                   std::to_string(surface->h) + ", not the " + std::to_string(width_) + "x" +
                   std::to_string(height_) + " its header gave");
        SDL_FreeSurface(surface);
        surface = nullptr;
    }
    undecodable_ = surface == nullptr;
    everDecoded_ = everDecoded_ || surface != nullptr;
    surface_ = surface;
    return surface_;
}

bool Texture::opaque() const
{
    if (opacity_ == Opacity::Unknown) {
        const SDL_Surface* surface = sdlSurface();
        if (!surface) {
            return false;
        }
        opacity_ = Opacity::Opaque;
        for (int y = 0; y < surface->h && opacity_ == Opacity::Opaque; ++y) {
            const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
            for (int x = 0; x < surface->w; ++x) {
                if (row[x * 4 + 3] != 255) { // RGBA32 is R, G, B, A in memory
                    opacity_ = Opacity::Translucent;
                    break;
                }
            }
        }
    }
    return opacity_ == Opacity::Opaque;
}

std::shared_ptr<Texture> Texture::fromPixels(int width, int height, const std::uint8_t* rgba)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::error(std::string("cannot make a picture: ") + SDL_GetError());
        return nullptr;
    }
    for (int y = 0; y < height; ++y) {
        std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch, rgba + y * width * 4,
                    static_cast<std::size_t>(width) * 4);
    }
    return std::shared_ptr<Texture>(new Texture(surface));
}

std::shared_ptr<Texture> Texture::fromSurface(SDL_Surface* surface)
{
    surface = toRgba(surface);
    if (!surface) {
        Log::error(std::string("cannot take over a picture: ") + SDL_GetError());
        return nullptr;
    }
    return std::shared_ptr<Texture>(new Texture(surface));
}

const std::shared_ptr<Texture>& Texture::white()
{
    // A constant picture, the same for every run (it lives on the live list like any other).
    static const std::uint8_t pixel[4] = {255, 255, 255, 255};
    static const std::shared_ptr<Texture> texture = fromPixels(1, 1, pixel);
    return texture;
}

SDL_Texture* Texture::sdlTexture(SDL_Renderer* renderer) const
{
    if (owner_ == renderer && texture_) {
        return texture_;
    }
    for (const auto& [owner, texture] : others_) {
        if (owner == renderer) {
            return texture;
        }
    }
    SDL_Surface* surface = sdlSurface();
    SDL_Texture* texture = surface ? makeTexture(renderer, surface) : nullptr;
    if (!texture) {
        return nullptr;
    }
    if (!texture_) {
        texture_ = texture;
        owner_ = renderer;
    } else {
        others_.emplace_back(renderer, texture);
    }
    releasePixels();
    return texture;
}

void Texture::releasePixels() const
{
    if (file_.empty() || !surface_ || (!texture_ && others_.empty())) {
        return;
    }
    (void)opaque(); // every upright copy asks, so it is known before the pixels go
    SDL_FreeSurface(surface_);
    surface_ = nullptr;
}

const Texture& Texture::silhouette() const
{
    if (!silhouette_) {
        SDL_Surface* pixels = sdlSurface();
        if (!pixels) {
            return *this; // draws nothing either
        }
        SDL_Surface* copy = SDL_ConvertSurfaceFormat(pixels, SDL_PIXELFORMAT_RGBA32, 0);
        if (!copy) {
            Log::error(std::string("cannot make a silhouette: ") + SDL_GetError());
            return *this;
        }
        for (int y = 0; y < copy->h; ++y) {
            auto* row = static_cast<std::uint8_t*>(copy->pixels) + y * copy->pitch;
            for (int x = 0; x < copy->w; ++x) {
                row[x * 4] = row[x * 4 + 1] = row[x * 4 + 2] = 255; // RGBA32 is R, G, B, A in memory
            }
        }
        silhouette_.reset(new Texture(copy));
        releasePixels();
    }
    return *silhouette_;
}

const Texture& Texture::contrasting() const
{
    if (contrasting_) {
        return *contrasting_;
    }
    SDL_Surface* pixels = sdlSurface();
    if (!pixels) {
        return *this;
    }
    SDL_Surface* copy = SDL_ConvertSurfaceFormat(pixels, SDL_PIXELFORMAT_RGBA32, 0);
    if (!copy) {
        Log::error(std::string("cannot make a contrasting picture: ") + SDL_GetError());
        return *this;
    }
    // Luma (Rec. 601 weights, on the stored values) of a pixel at `p`, 0..1.
    const auto luma = [](const std::uint8_t* p) {
        return (0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]) / 255;
    };
    double lumaSum = 0;
    double weight = 0;
    for (int y = 0; y < copy->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(copy->pixels) + y * copy->pitch;
        for (int x = 0; x < copy->w; ++x) {
            const std::uint8_t* p = row + x * 4; // RGBA32 is R, G, B, A in memory
            lumaSum += static_cast<double>(luma(p)) * p[3];
            weight += p[3];
        }
    }
    const bool dark = weight > 0 && lumaSum / weight < 0.5;
    // Lightness out of lightness: a dark picture's darks become light and its lights mid-grey; a
    // light picture keeps its order with its darks lifted to LIFT. Hues turn half round by mirroring
    // each channel about the luma, with CHROMA more saturation, as a small figure needs.
    constexpr float LIFT = 0.45f;
    constexpr float DARK_TOP = 0.95f;
    constexpr float DARK_FALL = 0.55f;
    constexpr float CHROMA = 1.6f;
    for (int y = 0; y < copy->h; ++y) {
        auto* row = static_cast<std::uint8_t*>(copy->pixels) + y * copy->pitch;
        for (int x = 0; x < copy->w; ++x) {
            std::uint8_t* p = row + x * 4;
            const float l = luma(p);
            const float light = dark ? DARK_TOP - DARK_FALL * l : LIFT + (1 - LIFT) * l;
            for (int c = 0; c < 3; ++c) {
                const float v = light + CHROMA * (l - p[c] / 255.0f);
                p[c] = static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
            }
        }
    }
    contrasting_.reset(new Texture(copy));
    releasePixels();
    return *contrasting_;
}

SDL_Texture* Texture::scaledCopy(SDL_Renderer* renderer, const SDL_Rect& source, int width, int height,
                                 std::uint32_t format, bool once, std::uint32_t tint) const
{
    static std::uint64_t calls = 0;
    const Scaled wanted{renderer, source.x, source.y, source.w, source.h,
                        width,    height,   tint,     nullptr,  ++calls};
    for (Scaled& kept : scaled_) {
        if (kept.same(wanted)) {
            kept.used = wanted.used;
            return kept.texture;
        }
    }
    if (!once) {
        const auto seen =
            std::find_if(asked_.begin(), asked_.end(), [&](const Scaled& s) { return s.same(wanted); });
        if (seen == asked_.end()) {
            if (asked_.size() >= MAX_ASKED) {
                asked_.erase(asked_.begin());
            }
            asked_.push_back(wanted);
            return nullptr;
        }
        asked_.erase(seen);
    }
    SDL_Texture* original = sdlTexture(renderer);
    Uint32 own = 0;
    if (!original || SDL_QueryTexture(original, &own, nullptr, nullptr, nullptr) != 0) {
        return nullptr;
    }
    // Scaled in the picture's own format, as a copy straight into the output would be; an opaque one is
    // then turned into the output's, so drawing it is a plain copy of rows. (SDL blends see-through
    // pixels of the output's format with other rounding.)
    SDL_Texture* copy = copyOf(renderer, original, &source, own, width, height, tint);
    if (copy && own != format && opaque() && (tint & 0xff) == 0xff) {
        SDL_Texture* converted = copyOf(renderer, copy, nullptr, format, width, height);
        SDL_DestroyTexture(copy);
        copy = converted;
    }
    if (!copy) {
        return nullptr;
    }
    Scaled made = wanted;
    made.texture = copy;
    if (scaled_.size() < MAX_SCALED) {
        scaled_.push_back(made);
    } else {
        Scaled& oldest = *std::min_element(scaled_.begin(), scaled_.end(),
                                           [](const Scaled& a, const Scaled& b) { return a.used < b.used; });
        scaledBytes() -= oldest.bytes();
        SDL_DestroyTexture(oldest.texture);
        oldest = made;
    }
    scaledBytes() += made.bytes();
    trimScaled(copy);
    return copy;
}

std::size_t Texture::scaledCopyBytes()
{
    return scaledBytes();
}

void Texture::trimScaled(const SDL_Texture* keep)
{
    while (scaledBytes() > MAX_SCALED_BYTES) {
        const Texture* owner = nullptr;
        std::size_t at = 0;
        for (const Texture* t : live()) {
            for (std::size_t i = 0; i < t->scaled_.size(); ++i) {
                const Scaled& kept = t->scaled_[i];
                if (kept.texture != keep && (!owner || kept.used < owner->scaled_[at].used)) {
                    owner = t;
                    at = i;
                }
            }
        }
        if (!owner) {
            return; // only the one just made, however large
        }
        scaledBytes() -= owner->scaled_[at].bytes();
        SDL_DestroyTexture(owner->scaled_[at].texture);
        owner->scaled_.erase(owner->scaled_.begin() + static_cast<std::ptrdiff_t>(at));
    }
}

void Texture::releaseRenderer(SDL_Renderer* renderer)
{
    for (const Texture* t : live()) {
        std::erase_if(t->scaled_, [renderer](const Scaled& kept) {
            if (kept.renderer != renderer) {
                return false;
            }
            scaledBytes() -= kept.bytes();
            SDL_DestroyTexture(kept.texture);
            return true;
        });
        std::erase_if(t->asked_, [renderer](const Scaled& asked) { return asked.renderer == renderer; });
        if (t->owner_ == renderer && t->texture_) {
            SDL_DestroyTexture(t->texture_);
            t->texture_ = nullptr;
            t->owner_ = nullptr;
        }
        std::erase_if(t->others_, [renderer](const auto& entry) {
            if (entry.first != renderer) {
                return false;
            }
            SDL_DestroyTexture(entry.second);
            return true;
        });
    }
}

void Texture::clearCache()
{
    cache().clear();
}
