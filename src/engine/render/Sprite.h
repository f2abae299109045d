#pragma once

#include "engine/core/Math.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>

class Texture;

/// A region of a texture in its pixels, from its top left corner.
struct SpriteRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

/// Texture coordinates of a region's edges, 0..1, v down (as in `Vertex::uv`).
struct SpriteUv {
    float left = 0;
    float top = 0;
    float right = 1;
    float bottom = 1;
};

/// A picture to draw: a region of a texture, the point of it that sits on the object's position
/// and how many of its pixels make one world unit. Never changed once made; shared.
class Sprite {
public:
    using Rect = SpriteRect;
    using Uv = SpriteUv;

    static constexpr float DEFAULT_PIXELS_PER_UNIT = 100;

    /// The whole PNG at a resource path ("Pictures/limb"), pivot in the centre, 100 pixels a
    /// unit; cached while something holds it. Null, with an error logged, when the picture is missing.
    [[nodiscard]] static std::shared_ptr<const Sprite> load(std::string_view path);
    /// A region of `texture` (the whole of it when `rect` is empty). `pivot` is the point that sits
    /// on the object's position, as fractions of the region from its left and its bottom edge.
    [[nodiscard]] static std::shared_ptr<const Sprite> create(std::shared_ptr<Texture> texture,
                                                              Rect rect = {}, Vec2 pivot = {0.5f, 0.5f},
                                                              float pixelsPerUnit = DEFAULT_PIXELS_PER_UNIT,
                                                              std::string name = {});
    /// Forgets the sprites loaded by path (sprites in use stay valid).
    static void clearCache();

    [[nodiscard]] const std::shared_ptr<Texture>& texture() const { return texture_; }
    [[nodiscard]] const Rect& rect() const { return rect_; }
    /// `rect` as x, y, w, h floats, the `source` that `Renderer::drawTexture` takes.
    [[nodiscard]] std::array<float, 4> source() const;
    [[nodiscard]] Uv uv() const;
    [[nodiscard]] Vec2 pivot() const { return pivot_; }
    [[nodiscard]] float pixelsPerUnit() const { return pixelsPerUnit_; }
    /// The size in world units at scale 1: pixels / pixelsPerUnit.
    [[nodiscard]] Vec2 size() const;
    /// The resource path it was loaded from, or the name it was made with.
    [[nodiscard]] const std::string& name() const { return name_; }

private:
    Sprite() = default;
    std::shared_ptr<Texture> texture_;
    Rect rect_;
    Vec2 pivot_{0.5f, 0.5f};
    float pixelsPerUnit_ = DEFAULT_PIXELS_PER_UNIT;
    std::string name_;
};
