#include "fight/Recolor.h"

#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/SpriteRenderer.h"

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
