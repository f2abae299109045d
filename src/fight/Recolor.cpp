#include "fight/Recolor.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"

void Recolor::readFields(const Fields& fields)
{
    fields.read("color", color);
}

void Recolor::start()
{
    // material() gives the renderer a copy of its own, so sprites sharing the material keep theirs.
    if (auto* sprite = gameObject().getComponent<SpriteRenderer>()) {
        sprite->material()->setColor(Material::COLOR, color);
    }
}
