/*
 * Draws a frame in layers: background, the world's sprites through the main camera, then the
 * overlays. Each sprite's signed world size, pivot and rotation are turned into a screen centre, a
 * positive pixel size, an angle and a single horizontal flip, and its material's shader picks the
 * texture and tint. A counter in the current context is reset when the world is drawn and raised
 * for each sprite that reaches the renderer.
 */
#include "engine/render/Graphics.h"

#include "engine/core/Context.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

#include <cmath>

namespace {
/// Sprites drawn by the run's last frame.
struct Drawn {
    int count = 0;
};

int& drawnLastFrame()
{
    return Context::current().get<Drawn>().count;
}

Color times(Color a, Color b)
{
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
} // namespace

void Graphics::drawFrame(Engine& engine, Renderer& renderer)
{
    // The earlier renderer is put back rather than cleared, so a frame drawn while another
    // renderer is current leaves that one in place.
    Renderer* previous = Renderer::current();
    Renderer::setCurrent(&renderer);
    drawWorld(engine, renderer);
    renderer.drawOverlays(engine);
    Renderer::setCurrent(previous);
}

void Graphics::drawWorld(Engine& engine, Renderer& renderer)
{
    // Reset before the camera test, so a frame without a camera reports 0 sprites.
    drawnLastFrame() = 0;
    const Camera* camera = Camera::main(engine);
    renderer.clear(camera ? camera->backgroundColor : NO_CAMERA_BACKGROUND);
    if (!camera) {
        return;
    }
    for (const SpriteRenderer* sprite : SpriteRenderer::drawList(engine)) {
        drawSprite(*sprite, *camera, renderer);
    }
}

void Graphics::drawSprite(const SpriteRenderer& spriteRenderer, const Camera& camera, Renderer& renderer)
{
    const Sprite* sprite = spriteRenderer.sprite.get();
    if (!sprite || !sprite->texture()) {
        return;
    }
    const GameObject& object = spriteRenderer.gameObject();
    const Vec2 signedSize = spriteRenderer.worldSize();
    if (signedSize.x == 0 || signedSize.y == 0) {
        return;
    }
    // A mirror in y is a mirror in x turned half round.
    bool flipX = spriteRenderer.flipX != (signedSize.x < 0);
    const bool flipY = signedSize.y < 0;
    float degrees = object.rotation();
    if (flipY) {
        // `drawTexture` is given only a horizontal flip, so a vertical one becomes that plus half
        // a turn: size (2, -1) at 30 degrees, unflipped, is drawn flipped at 210.
        flipX = !flipX;
        degrees += 180;
    }
    const Vec2 worldSize{std::fabs(signedSize.x), std::fabs(signedSize.y)};

    // The pivot sits on the object's position; the picture's centre is offset from it.
    const Vec2 pivot = sprite->pivot();
    // The signed size mirrors the offset along with the picture. A pivot of (0.5, 0) and size (2,
    // 4) put the centre at (0, 2), two units above the object.
    const Vec2 offset{(0.5f - pivot.x) * signedSize.x, (0.5f - pivot.y) * signedSize.y};
    // Turned by the object's own rotation, not by `degrees`: the sign of the offset already
    // accounts for the mirror, and the extra half turn would undo it.
    const Vec2 centre = object.position().xy() + math::rotate(offset, object.rotation());

    const auto width = static_cast<float>(renderer.width());
    const auto height = static_cast<float>(renderer.height());
    const float ppu = camera.pixelsPerUnit(height);
    const Vec2 at = camera.worldToScreen(centre, width, height);
    const Vec2 pixels = worldSize * ppu;
    // Half the diagonal reaches every corner at any rotation: 60 by 80 pixels give 50. The test
    // below may therefore keep a sprite just outside a corner, but drops none that shows.
    const float reach = 0.5f * std::sqrt(pixels.x * pixels.x + pixels.y * pixels.y);
    if (at.x + reach < 0 || at.y + reach < 0 || at.x - reach > width || at.y - reach > height) {
        return;
    }

    const Material& material = *spriteRenderer.sharedMaterial();
    const Color own = spriteRenderer.color;
    const Color shade = material.color();
    const Texture* texture = sprite->texture().get();
    Color tint;
    switch (material.shader()) {
    case Material::Shader::Sprite:
        tint = times(own, shade);
        break;
    case Material::Shader::Flash:
        texture = &texture->silhouette();
        tint = {shade.r, shade.g, shade.b, shade.a * own.a};
        break;
    case Material::Shader::Tint:
        texture = &texture->contrasting();
        tint = {shade.r, shade.g, shade.b, shade.a * own.a};
        break;
    }
    const std::array<float, 4> source = sprite->source();
    // World rotation is counter-clockwise with y up; on screen that is clockwise negative.
    renderer.drawTexture(*texture, source.data(), at, pixels, -degrees, tint, flipX);
    ++drawnLastFrame();
}

int Graphics::spritesDrawn()
{
    return drawnLastFrame();
}
