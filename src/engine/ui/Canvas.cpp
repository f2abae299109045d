#include "engine/ui/Canvas.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/MaskableGraphic.h"
#include "engine/ui/RectMask.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace {
void collect(const GameObject& object, std::vector<Graphic*>& out, bool root)
{
    if (!object.activeInHierarchy() || object.isDestroyed()) {
        return;
    }
    if (!root && object.getComponent<Canvas>()) {
        return; // a canvas further down draws its own subtree
    }
    for (Graphic* g : object.getComponents<Graphic>()) {
        if (g->enabled()) {
            out.push_back(g);
        }
    }
    for (const GameObject* child : object.children()) {
        collect(*child, out, false);
    }
}
} // namespace

Canvas::~Canvas()
{
    std::erase(engine().registries().canvases, this);
    if (registered_) {
        Renderer::removeOverlay(engine(), this);
    }
}

float Canvas::scaleFactor() const
{
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    if (w <= 0 || h <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) {
        return 1;
    }
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float logWidth = std::log2(w / referenceResolution.x);
    const float logHeight = std::log2(h / referenceResolution.y);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

Vec2 Canvas::size() const
{
    const float s = scaleFactor();
    return {static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
}

std::vector<Graphic*> Canvas::graphics() const
{
    std::vector<Graphic*> found;
    collect(gameObject(), found, true);
    return found;
}

void Canvas::rebuildGraphics()
{
    // A new scale re-renders texts at the new pixel size.
    const float scale = scaleFactor();
    const bool rescaled = scale != builtScale_;
    builtScale_ = scale;
    for (Graphic* g : graphics()) {
        if (rescaled) {
            g->setVerticesDirty();
        }
        g->rebuildIfNeeded();
    }
}

std::vector<Canvas*> Canvas::all()
{
    const Engine* engine = Engine::currentOrNull();
    return engine ? all(*engine) : std::vector<Canvas*>{};
}

std::vector<Canvas*> Canvas::all(const Engine& engine)
{
    std::vector<Canvas*> canvases = engine.registries().canvases;
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return canvases;
}

float Canvas::scaleOf(const Canvas* canvas)
{
    return canvas ? canvas->scaleFactor() : 1.0f;
}

Vec2 Canvas::sizeOf(const Canvas* canvas)
{
    return canvas ? canvas->size()
                  : Vec2{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

Vec2 Canvas::canvasToScreen(const Canvas* canvas, Vec2 point)
{
    const float s = scaleOf(canvas);
    return {point.x * s, static_cast<float>(Screen::height()) - point.y * s};
}

Vec2 Canvas::screenToCanvas(const Canvas* canvas, Vec2 screen)
{
    const float s = scaleOf(canvas);
    return {screen.x / s, (static_cast<float>(Screen::height()) - screen.y) / s};
}

void Canvas::awake()
{
    RectTransform* rt = gameObject().getComponent<RectTransform>();
    if (!rt) {
        rt = gameObject().addComponent<RectTransform>();
    }
    rt->stretch();
}

void Canvas::onEnable()
{
    std::vector<Canvas*>& canvases = engine().registries().canvases;
    if (std::find(canvases.begin(), canvases.end(), this) == canvases.end()) {
        canvases.push_back(this);
    }
    if (!registered_) {
        Renderer::addOverlay(engine(), this);
        registered_ = true;
    }
}

void Canvas::onDisable()
{
    std::erase(engine().registries().canvases, this);
    if (registered_) {
        Renderer::removeOverlay(engine(), this);
        registered_ = false;
    }
}

void Canvas::lateUpdate()
{
    rebuildGraphics();
}

void Canvas::drawOverlay(Renderer& renderer)
{
    if (!isActiveAndEnabled()) {
        return;
    }
    const float s = scaleFactor();
    const float screenHeight = static_cast<float>(Screen::height());
    for (Graphic* g : graphics()) {
        g->rebuildIfNeeded();
        const VertexHelper& mesh = g->mesh();
        const Color tint = g->tint();
        if (mesh.currentIndexCount() == 0 || tint.a <= 0) {
            continue;
        }
        const Affine2 toCanvas = g->rectTransform().localToCanvas();
        vertices_.clear();
        for (const UIVertex& v : mesh.vertices()) {
            const Vec2 p = toCanvas.apply(v.position.xy());
            const Color c = v.color.toColor();
            vertices_.push_back({{p.x * s, screenHeight - p.y * s},
                                 {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a},
                                 {v.uv0.x, 1.0f - v.uv0.y}});
        }
        indices_.assign(mesh.indices().begin(), mesh.indices().end());

        // A rectangular mask above a maskable graphic clips it.
        Rect clip;
        const auto* maskable = dynamic_cast<const MaskableGraphic*>(g);
        const bool clipped = maskable && maskable->maskable && RectMask::clipFor(g->gameObject(), clip);
        if (clipped) {
            if (clip.width < 1 || clip.height < 1) {
                continue;
            }
            const SDL_Rect r{static_cast<int>(std::floor(clip.x)), static_cast<int>(std::floor(clip.y)),
                             static_cast<int>(std::ceil(clip.width)),
                             static_cast<int>(std::ceil(clip.height))};
            SDL_RenderSetClipRect(renderer.sdl(), &r);
        }
        const std::shared_ptr<Texture> texture = g->mainTexture();
        renderer.drawGeometry(texture ? texture.get() : Texture::white().get(), vertices_, indices_);
        if (clipped) {
            SDL_RenderSetClipRect(renderer.sdl(), nullptr);
        }
    }
}

void Canvas::readFields(const Fields& fields)
{
    fields.read("referenceResolution", referenceResolution);
    fields.read("matchWidthOrHeight", matchWidthOrHeight);
    fields.read("sortingOrder", sortingOrder);
    fields.read("referencePixelsPerUnit", referencePixelsPerUnit);
    fields.read("pixelPerfect", pixelPerfect);
}
