/*
 * Makes sprites from textures. load() asks the weak cache first and, on a miss, loads the texture
 * and hands it to create(), which puts defaults in place of an empty rectangle or unusable scale.
 * uv() and size() then rely on what create() ensures: a texture and a positive pixelsPerUnit_.
 */
#include "engine/render/Sprite.h"

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/core/ResourceCache.h"
#include "engine/core/Resources.h"
#include "engine/render/Texture.h"

namespace {
/// The run's pictures loaded as sprites.
struct Sprites {
    ResourceCache<const Sprite> cache{ResourceCache<const Sprite>::Hold::Weak}; // they hold their pictures
};

ResourceCache<const Sprite>& cache()
{
    return Context::current().get<Sprites>().cache;
}
} // namespace

std::shared_ptr<const Sprite> Sprite::load(std::string_view path)
{
    return cache().get(path, [path]() -> std::shared_ptr<const Sprite> {
        std::shared_ptr<Texture> texture = Texture::load(path); // logs when missing
        if (!texture) {
            return nullptr;
        }
        return create(std::move(texture), {}, {0.5f, 0.5f}, DEFAULT_PIXELS_PER_UNIT, std::string(path));
    });
}

std::shared_ptr<const Sprite> Sprite::create(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot,
                                             float pixelsPerUnit, std::string name)
{
    if (!texture) {
        Log::error("sprite \"" + name + "\" made without a texture");
        return nullptr;
    }
    // The constructor is private, out of reach of std::make_shared, hence the plain new.
    std::shared_ptr<Sprite> sprite(new Sprite());
    // One side at zero or below drops the whole rectangle, its x and y included.
    if (rect.w <= 0 || rect.h <= 0) {
        rect = {0, 0, texture->width(), texture->height()};
    }
    sprite->texture_ = std::move(texture);
    sprite->rect_ = rect;
    sprite->pivot_ = pivot;
    // Zero, negative and NaN all fail the test and give the default, which keeps size() from
    // dividing by zero.
    sprite->pixelsPerUnit_ = pixelsPerUnit > 0 ? pixelsPerUnit : DEFAULT_PIXELS_PER_UNIT;
    sprite->name_ = std::move(name);
    return sprite;
}

void Sprite::clearCache()
{
    cache().clear();
}

std::array<float, 4> Sprite::source() const
{
    return {static_cast<float>(rect_.x), static_cast<float>(rect_.y), static_cast<float>(rect_.w),
            static_cast<float>(rect_.h)};
}

Sprite::Uv Sprite::uv() const
{
    const auto w = static_cast<float>(texture_->width());
    const auto h = static_cast<float>(texture_->height());
    // A region at x 64, 32 wide, in a texture 256 wide runs from 0.25 to 0.375.
    return {rect_.x / w, rect_.y / h, (rect_.x + rect_.w) / w, (rect_.y + rect_.h) / h};
}

Vec2 Sprite::size() const
{
    return {static_cast<float>(rect_.w) / pixelsPerUnit_, static_cast<float>(rect_.h) / pixelsPerUnit_};
}
