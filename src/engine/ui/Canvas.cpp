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
#include <array>
#include <cmath>
#include <limits>
#include <span>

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

/// Whether a mask, enabled or not, lies on `object` or above it.
bool maskAbove(const GameObject& object)
{
    for (const GameObject* o = &object; o; o = o->parent()) {
        if (o->getComponent<RectMask>()) {
            return true;
        }
    }
    return false;
}
} // namespace

Canvas::~Canvas()
{
    std::erase(engine().registries().canvases, this);
    graphicsChanged(engine()); // a canvas further up draws this subtree again
    if (registered_) {
        Renderer::removeOverlay(engine(), this);
    }
}

float Canvas::scaleFactor() const
{
    const ScaleInputs now{Screen::width(), Screen::height(), referenceResolution, matchWidthOrHeight};
    if (now == scaleInputs_) {
        return scale_;
    }
    scaleInputs_ = now;
    const float w = static_cast<float>(now.width);
    const float h = static_cast<float>(now.height);
    if (w <= 0 || h <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) {
        scale_ = 1;
        return scale_;
    }
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float logWidth = std::log2(w / referenceResolution.x);
    const float logHeight = std::log2(h / referenceResolution.y);
    scale_ = std::exp2(logWidth + (logHeight - logWidth) * match);
    return scale_;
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

void Canvas::graphicsChanged(const Engine& engine)
{
    for (Canvas* c : engine.registries().canvases) {
        c->drawListStale_ = true;
    }
}

const std::vector<Canvas::DrawEntry>& Canvas::drawList()
{
    // Graphics and masks announce coming and going through their hooks; a move to another parent
    // shows in the engine's count.
    const std::uint64_t reparentings = engine().registries().reparentings;
    if (drawListStale_ || reparentings != drawListReparentings_) {
        drawList_.clear();
        dirtied_.clear();
        drawListSerial_ = ++engine().registries().drawLists;
        for (Graphic* g : graphics()) {
            drawList_.push_back(
                {g, maskAbove(g->gameObject()) ? dynamic_cast<const MaskableGraphic*>(g) : nullptr});
            g->drawnBy_ = this;
            g->drawListSerial_ = drawListSerial_;
        }
        drawListStale_ = false;
        drawListReparentings_ = reparentings;
    }
    return drawList_;
}

void Canvas::graphicDirtied(Graphic& graphic)
{
    if (!drawListStale_ && graphic.drawListSerial_ == drawListSerial_) {
        dirtied_.push_back(&graphic);
    }
}

void Canvas::rebuildGraphics()
{
    // A new scale re-renders texts at the new pixel size.
    const float scale = scaleFactor();
    const bool rescaled = scale != builtScale_;
    builtScale_ = scale;
    const std::uint64_t pass = ++engine().registries().uiPasses;
    const std::vector<DrawEntry>& list = drawList();
    // The whole list is looked at: what asked before is among it.
    dirtied_.clear();
    for (const DrawEntry& entry : list) {
        Graphic* g = entry.graphic;
        if (rescaled) {
            g->setVerticesDirty();
        }
        g->rebuildIfNeeded(pass);
    }
    lookedAt_ = list.size();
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
    graphicsChanged(engine()); // it now draws its subtree itself, even while disabled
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
    graphicsChanged(engine());
    if (!registered_) {
        Renderer::addOverlay(engine(), this);
        registered_ = true;
    }
}

void Canvas::onDisable()
{
    std::erase(engine().registries().canvases, this);
    graphicsChanged(engine());
    drawListStale_ = true; // no longer told of changes while disabled
    if (registered_) {
        Renderer::removeOverlay(engine(), this);
        registered_ = false;
    }
}

Canvas::Changes Canvas::changes() const
{
    const Engine::Registries& r = engine().registries();
    const float scale = scaleFactor(); // which reads the screen's size, kept in scaleInputs_
    return {r.resizes, r.reparentings, scaleInputs_.width, scaleInputs_.height, scale};
}

void Canvas::lateUpdate()
{
    // Taken before the pass: what the pass itself sets off is looked at in the next one.
    const Changes now = changes();
    if (drawListStale_ || pixelPerfect || !(now == passed_)) {
        rebuildGraphics();
        passed_ = now;
        return;
    }
    // Nothing moved any rectangle: only the graphics that asked can need a new mesh. One that asks
    // while they rebuild waits for the next frame.
    dirtiedNow_.swap(dirtied_);
    dirtied_.clear();
    const std::uint64_t pass = dirtiedNow_.empty() ? 0 : ++engine().registries().uiPasses;
    for (Graphic* g : dirtiedNow_) {
        g->rebuildIfNeeded(pass);
    }
    lookedAt_ = dirtiedNow_.size();
    dirtiedNow_.clear();
}

void Canvas::drawOverlay(Renderer& renderer)
{
    if (!isActiveAndEnabled()) {
        return;
    }
    const float s = scaleFactor();
    const float screenWidth = static_cast<float>(Screen::width());
    const float screenHeight = static_cast<float>(Screen::height());
    // The whole output, which may be more than the screen (an image bigger than the layout).
    const auto outputWidth = static_cast<float>(renderer.width());
    const auto outputHeight = static_cast<float>(renderer.height());
    const std::uint64_t pass = ++engine().registries().uiPasses;
    // Every mesh is laid out on the screen first, so what a later one covers is known before drawing.
    draws_.clear();
    vertices_.clear();
    indices_.clear();
    std::size_t covering = NONE; // the last graphic that hides the whole output under it
    std::size_t veil = NONE;     // the last that spans the whole output
    for (const DrawEntry& entry : drawList()) {
        Graphic* g = entry.graphic;
        g->rebuildIfNeeded(pass);
        const VertexHelper& mesh = g->mesh();
        Color tint = g->tint();
        tint.a *= g->fade();
        // Nothing to see: a fully transparent graphic still takes pointers, it is only not drawn.
        if (mesh.currentIndexCount() == 0 || tint.a <= 0 || !g->meshVisible()) {
            continue;
        }
        const Affine2 toCanvas = g->rectTransform().placement(pass).toCanvas;
        const std::size_t first = vertices_.size();
        Vec2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
        Vec2 hi{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
        bool opaque = true;
        for (const UIVertex& v : mesh.vertices()) {
            const Vec2 p = toCanvas.apply(v.position.xy());
            const Color c = v.color.toColor();
            const Vec2 at{p.x * s, screenHeight - p.y * s};
            lo = {std::min(lo.x, at.x), std::min(lo.y, at.y)};
            hi = {std::max(hi.x, at.x), std::max(hi.y, at.y)};
            const Color drawn{c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
            opaque = opaque && drawn.a >= 1;
            vertices_.push_back({at, drawn, {v.uv0.x, 1.0f - v.uv0.y}});
        }
        if (hi.x < 0 || hi.y < 0 || lo.x > screenWidth || lo.y > screenHeight) {
            vertices_.resize(first);
            continue; // wholly off the screen
        }
        Draw draw{first, vertices_.size() - first, indices_.size(), mesh.indices().size(), nullptr, false,
                  {}};
        indices_.insert(indices_.end(), mesh.indices().begin(), mesh.indices().end());

        // A rectangular mask above a maskable graphic clips it.
        Rect clip;
        draw.clipped = entry.maskable && entry.maskable->maskable && RectMask::clipFor(g->gameObject(), clip);
        if (draw.clipped) {
            if (clip.width < 1 || clip.height < 1) {
                vertices_.resize(first);
                indices_.resize(draw.firstIndex);
                continue;
            }
            draw.clip = {static_cast<int>(std::floor(clip.x)), static_cast<int>(std::floor(clip.y)),
                         static_cast<int>(std::ceil(clip.width)), static_cast<int>(std::ceil(clip.height))};
        }
        const std::shared_ptr<Texture> texture = g->mainTexture();
        draw.texture = texture ? texture : Texture::white();
        const bool spans = !draw.clipped && lo.x <= 0 && lo.y <= 0 && hi.x >= outputWidth &&
                           hi.y >= outputHeight && isRectangle(draw);
        if (spans) {
            veil = draws_.size();
            if (opaque && draw.texture->opaque()) {
                covering = draws_.size();
            }
        }
        draws_.push_back(std::move(draw));
    }

    // What lies under a graphic that hides the whole output is not drawn. In a window, what lies from
    // there up to the last one spanning the output (a dimmed menu under a dialog's veil) is kept as a
    // picture once it was drawn from the same meshes twice running (so it is neither made for what
    // changes every frame nor holds pictures as their first showing draws them: `Renderer::drawTexture`
    // keeps copies from the second), and copied again while it still is.
    std::size_t from = covering == NONE ? 0 : covering;
    if (covering != NONE && veil != NONE && veil > covering && renderer.keepsLayers()) {
        const std::span<const Draw> layer(draws_.data() + covering, veil + 1 - covering);
        if (!sameAsLayer(layer)) {
            keepLayer(layer);
            layerHeld_ = false;
        } else if (layerHeld_ && renderer.drawLayer(this)) {
            from = veil + 1;
        } else if (renderer.beginLayer(this)) {
            for (const Draw& draw : layer) {
                submit(renderer, draw);
            }
            renderer.endLayer();
            layerHeld_ = true;
            from = veil + 1;
        }
    }
    for (std::size_t i = from; i < draws_.size(); ++i) {
        submit(renderer, draws_[i]);
    }
}

bool Canvas::isRectangle(const Draw& draw) const
{
    static constexpr std::array<int, 6> QUAD = {0, 1, 2, 2, 3, 0};
    if (draw.vertexCount != 4 || draw.indexCount != QUAD.size() ||
        !std::equal(QUAD.begin(), QUAD.end(),
                    indices_.begin() + static_cast<std::ptrdiff_t>(draw.firstIndex))) {
        return false;
    }
    const Vertex* v = vertices_.data() + draw.firstVertex;
    return v[0].position.x == v[1].position.x && v[2].position.x == v[3].position.x &&
           v[0].position.y == v[3].position.y && v[1].position.y == v[2].position.y;
}

void Canvas::submit(Renderer& renderer, const Draw& draw)
{
    if (draw.clipped) {
        const SDL_Rect clip{draw.clip.x, draw.clip.y, draw.clip.w, draw.clip.h};
        SDL_RenderSetClipRect(renderer.sdl(), &clip);
    }
    renderer.drawGeometry(draw.texture.get(),
                          std::span<const Vertex>(vertices_.data() + draw.firstVertex, draw.vertexCount),
                          std::span<const int>(indices_.data() + draw.firstIndex, draw.indexCount));
    if (draw.clipped) {
        SDL_RenderSetClipRect(renderer.sdl(), nullptr);
    }
}

bool Canvas::sameAsLayer(std::span<const Draw> layer) const
{
    if (layer.size() != layerDraws_.size()) {
        return false;
    }
    std::size_t vertex = 0;
    std::size_t index = 0;
    for (std::size_t i = 0; i < layer.size(); ++i) {
        const Draw& now = layer[i];
        const Draw& kept = layerDraws_[i];
        if (now.texture != kept.texture || now.clipped != kept.clipped ||
            now.vertexCount != kept.vertexCount || now.indexCount != kept.indexCount ||
            (now.clipped && !(now.clip == kept.clip))) {
            return false;
        }
        for (std::size_t k = 0; k < now.vertexCount; ++k) {
            const Vertex& a = vertices_[now.firstVertex + k];
            const Vertex& b = layerVertices_[vertex + k];
            if (!(a.position == b.position) || !(a.color == b.color) || !(a.uv == b.uv)) {
                return false;
            }
        }
        if (!std::equal(indices_.begin() + static_cast<std::ptrdiff_t>(now.firstIndex),
                        indices_.begin() + static_cast<std::ptrdiff_t>(now.firstIndex + now.indexCount),
                        layerIndices_.begin() + static_cast<std::ptrdiff_t>(index))) {
            return false;
        }
        vertex += now.vertexCount;
        index += now.indexCount;
    }
    return true;
}

void Canvas::keepLayer(std::span<const Draw> layer)
{
    layerDraws_.assign(layer.begin(), layer.end());
    layerVertices_.clear();
    layerIndices_.clear();
    for (const Draw& draw : layer) {
        layerVertices_.insert(
            layerVertices_.end(), vertices_.begin() + static_cast<std::ptrdiff_t>(draw.firstVertex),
            vertices_.begin() + static_cast<std::ptrdiff_t>(draw.firstVertex + draw.vertexCount));
        layerIndices_.insert(
            layerIndices_.end(), indices_.begin() + static_cast<std::ptrdiff_t>(draw.firstIndex),
            indices_.begin() + static_cast<std::ptrdiff_t>(draw.firstIndex + draw.indexCount));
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
