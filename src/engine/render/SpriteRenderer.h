#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <vector>

class Material;
class Sprite;

/// Draws a sprite at its object's world position and rotation, in the world behind the UI.
///
/// Its world size is the sprite's (pixels / pixelsPerUnit), or `size` when that is set, times
/// the object's lossyScale; a negative scale mirrors it. Renderers draw in `sortingOrder`,
/// lower first, and in creation order among equals.
///
/// Template fields: "sprite" (picture resource path), "color", "sortingOrder", "flipX", "size",
/// "material" (material resource path). A picture or material path that does not resolve logs an
/// error, and the renderer then draws nothing.
class SpriteRenderer : public Component {
public:
    std::shared_ptr<const Sprite> sprite;
    /// Multiplies the picture under the "sprite" shader; other shaders use only its alpha.
    Color color;
    int sortingOrder = 0;
    bool flipX = false;
    /// World size before the object's scale; (0, 0): the sprite's own size.
    Vec2 size;

    /// This renderer's own material: a shared one (loaded by path, or the default) is first
    /// replaced by a copy, so changing what this returns changes this renderer only.
    [[nodiscard]] std::shared_ptr<Material> material();
    /// The material as set, shared or not; the default sprite material when none is set.
    [[nodiscard]] const std::shared_ptr<Material>& sharedMaterial() const;
    /// Draws with `material` from now on, shared as given; null: the default sprite material.
    void setMaterial(std::shared_ptr<Material> material);

    /// Whether there is something to draw: a sprite, and no unresolved material path.
    [[nodiscard]] bool canDraw() const;
    /// The world size it draws at, its object's scale included (signed: negative mirrors).
    [[nodiscard]] Vec2 worldSize() const;
    /// Increases with every renderer made; breaks sortingOrder ties.
    [[nodiscard]] std::uint64_t creationOrder() const { return creationOrder_; }

    /// The enabled renderers of `engine`'s active objects that can draw, in drawing order.
    [[nodiscard]] static std::vector<SpriteRenderer*> drawList(const Engine& engine);

    SpriteRenderer();
    ~SpriteRenderer() override;

protected:
    void awake() override;
    void readFields(const Fields& fields) override;

private:
    std::shared_ptr<Material> material_; ///< null: the default
    bool materialMissing_ = false;
    std::uint64_t creationOrder_;
};
