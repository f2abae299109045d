#include "engine/render/Texture.h"

#include "engine/core/Log.h"
#include "engine/core/ResourceCache.h"
#include "engine/core/Resources.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {
ResourceCache<Texture>& cache()
{
    static ResourceCache<Texture> textures;
    return textures;
}

/// Every live texture, so a renderer going away can take its SDL textures back. Never destroyed:
/// cached textures die at exit, after ordinary statics may be gone.
std::vector<const Texture*>& live()
{
    static auto* textures = new std::vector<const Texture*>;
    return *textures;
}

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

SDL_Texture* makeTexture(SDL_Renderer* renderer, SDL_Surface* surface)
{
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    if (!texture) {
        Log::error(std::string("cannot make a texture: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}
} // namespace

Texture::Texture(SDL_Surface* surface) : surface_(surface), width_(surface->w), height_(surface->h)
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
        SDL_Surface* surface = toRgba(IMG_Load(file->string().c_str()));
        if (!surface) {
            Log::error("picture \"" + std::string(path) + "\" cannot be read: " + IMG_GetError());
            return nullptr;
        }
        return std::shared_ptr<Texture>(new Texture(surface));
    });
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
    SDL_Texture* texture = makeTexture(renderer, surface_);
    if (!texture) {
        return nullptr;
    }
    if (!texture_) {
        texture_ = texture;
        owner_ = renderer;
    } else {
        others_.emplace_back(renderer, texture);
    }
    return texture;
}

const Texture& Texture::silhouette() const
{
    if (!silhouette_) {
        SDL_Surface* copy = SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_RGBA32, 0);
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
    }
    return *silhouette_;
}

void Texture::releaseRenderer(SDL_Renderer* renderer)
{
    for (const Texture* t : live()) {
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
