/*
 * Keeps each awakened camera in the engine's registry, picks the one to draw with, and converts
 * between world units and pixels. Both conversions go through `viewCenter` and `pixelsPerUnit`, so
 * offsets and zoom shift drawing and pointer mapping alike. The `Point` variants use the current
 * screen's size; the others take a size from the caller.
 */
#include "engine/render/Camera.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/render/Screen.h"

#include <algorithm>
#include <vector>

namespace {
float screenWidth()
{
    return static_cast<float>(Screen::width());
}
float screenHeight()
{
    return static_cast<float>(Screen::height());
}
} // namespace

Camera::~Camera()
{
    // The registry holds raw pointers, so a destroyed camera must leave it; erasing one that never
    // awoke does nothing.
    std::erase(engine().registries().cameras, this);
}

void Camera::awake()
{
    engine().registries().cameras.push_back(this);
}

void Camera::readFields(const Fields& fields)
{
    fields.read("orthographicSize", orthographicSize);
    fields.read("backgroundColor", backgroundColor);
}

Camera* Camera::main()
{
    const Engine* engine = Engine::currentOrNull();
    return engine ? main(*engine) : nullptr;
}

Camera* Camera::main(const Engine& engine)
{
    Camera* first = nullptr;
    for (Camera* c : engine.registries().cameras) {
        if (!c->isActiveAndEnabled()) {
            continue;
        }
        if (c->gameObject().compareTag(MAIN_CAMERA_TAG)) {
            return c;
        }
        // Remembers the earliest usable camera in registry order, while the loop goes on looking
        // for a tagged one.
        if (!first) {
            first = c;
        }
    }
    return first;
}

Vec2 Camera::viewCenter() const
{
    return gameObject().position().xy() + framingOffset + effectOffset;
}

float Camera::viewSize() const
{
    // A size of 5 at zoom 2 gives 2.5; a zoom of zero or less is ignored.
    return zoom > 0 ? orthographicSize / zoom : orthographicSize;
}

float Camera::pixelsPerUnit(float height) const
{
    const float size = viewSize();
    // A height of 1080 and a view size of 5 give 108. The fallback of 1 keeps `screenToWorld` from
    // dividing by zero.
    return size > 0 ? height / (2 * size) : 1;
}

float Camera::aspect()
{
    return screenWidth() / screenHeight();
}

Vec2 Camera::halfExtents() const
{
    return {viewSize() * aspect(), viewSize()};
}

Vec2 Camera::worldToScreen(Vec2 world, float width, float height) const
{
    const Vec2 at = viewCenter();
    const float ppu = pixelsPerUnit(height);
    // World y grows up and screen y down, hence the minus. At 1920 x 1080, 108 pixels per unit and
    // a view centred on (0, 0), world (1, 2) lands on (1068, 324).
    return {width / 2 + (world.x - at.x) * ppu, height / 2 - (world.y - at.y) * ppu};
}

Vec2 Camera::screenToWorld(Vec2 screen, float width, float height) const
{
    const Vec2 at = viewCenter();
    const float ppu = pixelsPerUnit(height);
    return {at.x + (screen.x - width / 2) / ppu, at.y - (screen.y - height / 2) / ppu};
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const
{
    const Vec2 p = worldToScreen(world.xy(), screenWidth(), screenHeight());
    return {p.x, p.y, world.z - gameObject().position().z};
}

Vec3 Camera::screenToWorldPoint(Vec3 screen) const
{
    const Vec2 p = screenToWorld(screen.xy(), screenWidth(), screenHeight());
    return {p.x, p.y, screen.z + gameObject().position().z};
}
