/*
 * Decides which sprite renderers draw, in what order and how large. Construction takes a creation
 * number, awake() enters the renderer in the engine's registry and the destructor removes it, so
 * drawList() can walk raw pointers. readFields() resolves paths to a sprite and a material, and
 * canDraw() reads the outcome.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/Context.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"

#include <algorithm>

namespace {
/// The run's sprite renderers made so far: the next one's place in the drawing order among equals.
struct Made {
    std::uint64_t count = 0;
};
} // namespace

SpriteRenderer::SpriteRenderer() : creationOrder_(Context::current().get<Made>().count++) {}

SpriteRenderer::~SpriteRenderer()
{
    std::erase(engine().registries().spriteRenderers, this);
}

void SpriteRenderer::awake()
{
    engine().registries().spriteRenderers.push_back(this);
}

void SpriteRenderer::readFields(const Fields& fields)
{
    // An absent field leaves the sprite as it is, while an empty path clears it.
    if (fields.has("sprite")) {
        std::string path;
        fields.read("sprite", path);
        sprite = path.empty() ? nullptr : Sprite::load(path); // logs a missing picture
    }
    fields.read("color", color);
    fields.read("sortingOrder", sortingOrder);
    fields.read("flipX", flipX);
    fields.read("size", size);
    if (fields.has("material")) {
        std::string path;
        fields.read("material", path);
        material_ = path.empty() ? nullptr : Material::load(path); // logs a missing material
        // A null material_ alone means the default, so this flag tells a failed load from an empty
        // path.
        materialMissing_ = !path.empty() && !material_;
    }
}

std::shared_ptr<Material> SpriteRenderer::material()
{
    const std::shared_ptr<Material>& current = sharedMaterial();
    if (current->isShared()) {
        material_ = current->clone();
        // Without this, a renderer whose material path failed would still draw nothing despite its
        // new copy.
        materialMissing_ = false;
    }
    return material_;
}

const std::shared_ptr<Material>& SpriteRenderer::sharedMaterial() const
{
    return material_ ? material_ : Material::defaultSprite();
}

void SpriteRenderer::setMaterial(std::shared_ptr<Material> material)
{
    material_ = std::move(material);
    materialMissing_ = false;
}

bool SpriteRenderer::canDraw() const
{
    return sprite && !materialMissing_;
}

Vec2 SpriteRenderer::worldSize() const
{
    // One nonzero side is enough to override the sprite: (2, 0) gives a height of 0.
    const Vec2 own = size.x != 0 || size.y != 0 ? size : (sprite ? sprite->size() : Vec2{});
    const Vec3 scale = gameObject().lossyScale();
    return {own.x * scale.x, own.y * scale.y};
}

std::vector<SpriteRenderer*> SpriteRenderer::drawList(const Engine& engine)
{
    std::vector<SpriteRenderer*> list;
    for (SpriteRenderer* r : engine.registries().spriteRenderers) {
        if (r->canDraw() && r->isActiveAndEnabled()) {
            list.push_back(r);
        }
    }
    std::sort(list.begin(), list.end(), [](const SpriteRenderer* a, const SpriteRenderer* b) {
        // std::sort may reorder equals, so creation numbers settle ties: sortingOrder 0, 5, 0 made
        // in that order draws first, third, second.
        return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder
                                                  : a->creationOrder_ < b->creationOrder_;
    });
    return list;
}
