/*
 * Traces the outlines of the enabled Box2D bodies over a frame and holds the switch that turns
 * this on for an engine. One stateless overlay object is put in or taken out of the engine's
 * overlay list; when it is asked to draw, it takes the current engine's main camera view and hands
 * it to the drawing routine. Whether the outlines are shown is read from that same list, so there
 * is no separate flag to keep in step.
 */
#include "engine/render/DebugDraw.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

#include <SDL.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <vector>

void DebugDraw::draw(SDL_Renderer* renderer, PhysicsWorld& physics, Vec2 center, float halfHeight)
{
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    // The output's height spans twice `halfHeight`, which must not be 0: 720 pixels at a half
    // height of 6 give 60 pixels per unit. The width uses the same scale, so shapes keep their
    // proportions.
    const float pixelsPerUnit = height / (2 * halfHeight);
    const auto toScreen = [&](b2Vec2 p) {
        // World y grows upwards and screen y downwards, so y is subtracted where x is added.
        return SDL_FPoint{width / 2.0f + (p.x - center.x) * pixelsPerUnit,
                          height / 2.0f - (p.y - center.y) * pixelsPerUnit};
    };

    std::vector<SDL_FPoint> outline;
    for (b2Body* body = physics.world().GetBodyList(); body; body = body->GetNext()) {
        if (!body->IsEnabled()) {
            continue;
        }
        // Static is tested first, so a static body gets its own colour whatever its awake flag
        // says.
        if (body->GetType() == b2_staticBody) {
            SDL_SetRenderDrawColor(renderer, 120, 130, 150, 255);
        } else if (body->IsAwake()) {
            SDL_SetRenderDrawColor(renderer, 240, 240, 240, 255);
        } else {
            SDL_SetRenderDrawColor(renderer, 150, 150, 150, 255);
        }
        const b2Transform& xf = body->GetTransform();
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            outline.clear();
            if (f->GetType() == b2Shape::e_circle) {
                const auto* circle = static_cast<const b2CircleShape*>(f->GetShape());
                const b2Vec2 c = b2Mul(xf, circle->m_p);
                // 25 points make 24 segments: the last, at a full turn, falls on the first and
                // closes the circle.
                for (int i = 0; i <= 24; ++i) {
                    const float a = 2 * math::PI * i / 24;
                    outline.push_back(toScreen(c + circle->m_radius * b2Vec2(std::cos(a), std::sin(a))));
                }
                outline.push_back(toScreen(c)); // a spoke shows the turn
            } else if (f->GetType() == b2Shape::e_polygon) {
                const auto* polygon = static_cast<const b2PolygonShape*>(f->GetShape());
                // The index wraps to repeat the first vertex and close the outline: a box visits
                // 0, 1, 2, 3, 0.
                for (int i = 0; i <= polygon->m_count; ++i) {
                    outline.push_back(toScreen(b2Mul(xf, polygon->m_vertices[i % polygon->m_count])));
                }
            }
            SDL_RenderDrawLinesF(renderer, outline.data(), static_cast<int>(outline.size()));
        }
    }
}

namespace {
class PhysicsOverlay final : public Overlay {
public:
    [[nodiscard]] int overlayOrder() const override { return 1'000'000; }
    void drawOverlay(Renderer& renderer) override
    {
        Engine* engine = Engine::currentOrNull();
        if (!engine) {
            return;
        }
        const Camera* camera = Camera::main(*engine);
        const Vec2 center = camera ? camera->viewCenter() : Vec2{0, 0};
        DebugDraw::draw(renderer.sdl(), engine->physics(), center, camera ? camera->viewSize() : 6);
    }
};

/// Draws whichever engine it is registered with; holds nothing of its own.
PhysicsOverlay physicsOverlay;
} // namespace

void DebugDraw::setShown(Engine& engine, bool shown)
{
    if (shown) {
        Renderer::addOverlay(engine, &physicsOverlay);
    } else {
        Renderer::removeOverlay(engine, &physicsOverlay);
    }
}

bool DebugDraw::shown(const Engine& engine)
{
    const auto& overlays = engine.registries().overlays;
    // Found by address: the same object can stand in several engines' lists at once.
    return std::find(overlays.begin(), overlays.end(), &physicsOverlay) != overlays.end();
}
