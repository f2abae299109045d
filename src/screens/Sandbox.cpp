#include "screens/Sandbox.h"

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"

#include <array>
#include <string_view>

namespace {
/// Puts `material` on every sprite of `object` and its descendants.
void recolor(GameObject& object, const std::shared_ptr<Material>& material)
{
    if (auto* sprite = object.getComponent<SpriteRenderer>()) {
        sprite->setMaterial(material);
    }
    for (GameObject* child : object.children()) {
        recolor(*child, material);
    }
}
} // namespace

void Sandbox::build(Engine& engine)
{
    GameObject* view = engine.createObject("Main Camera");
    view->setTag(Camera::MAIN_CAMERA_TAG);
    view->addComponent<Camera>()->orthographicSize = 6;

    // Walls around what the camera shows of a 16:9 screen.
    if (const auto arena = Resources::loadTemplate("Sandbox/arena")) {
        engine.instantiate(*arena);
    }
    const auto ragdoll = Resources::loadTemplate("Sandbox/ragdoll");
    if (!ragdoll) {
        return;
    }
    // Two of the four wear the recolour materials, so every look of a figure shows.
    const std::array<std::string_view, 4> looks = {"", "", "Material/ColorChange1", "Material/ColorChange2"};
    const std::array<Vec2, 4> places = {Vec2{-6, 2.5f}, Vec2{6, 2.5f}, Vec2{-6, -3}, Vec2{6, -3}};
    for (std::size_t i = 0; i < places.size(); ++i) {
        GameObject* figure = engine.instantiate(*ragdoll, places[i]);
        if (!looks[i].empty()) {
            if (const auto material = Material::load(looks[i])) {
                recolor(*figure, material);
            }
        }
    }
}
