/*
 * Keeps one graphic's mesh and rebuilds it late: a change marks the mesh dirty and tells the
 * canvas that last listed the graphic, and a later `rebuildIfNeeded` has `populateMesh` fill it
 * again. Tint and fade stay out of the mesh and are merely counted as shown changes. Enabling,
 * disabling and destroying mark a canvas's drawing list stale instead of editing it. Hit tests go
 * by the rectangle and the masks, not by the mesh.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectMask.h"

#include <cmath>

void Graphic::awake()
{
    (void)rectTransform();
}

void Graphic::onEnable()
{
    setVerticesDirty();
    // Only the nearest canvas above draws it (one further down draws its own subtree).
    if (Canvas* c = canvas()) {
        c->drawListStale_ = true;
    }
}

void Graphic::onDisable()
{
    leaveDrawList();
}

void Graphic::onDestroy()
{
    leaveDrawList();
}

void Graphic::leaveDrawList()
{
    // Only a list it is on changes; one gathered without it stays as it is.
    if (Canvas* c = drawnBy_.get(); c && drawListSerial_ == c->drawListSerial_) {
        c->drawListStale_ = true;
    }
}

void Graphic::setVerticesDirty()
{
    // Requests between two rebuilds collapse into one: the first is counted and passed on, the
    // rest stop here.
    if (!dirty_) {
        dirty_ = true;
        if (attached()) {
            ++engine().registries().meshesDirtied; // a drawn frame changes
        }
        if (Canvas* c = drawnBy_.get()) {
            c->graphicDirtied(*this);
        }
    }
}

void Graphic::setColor(Color color)
{
    if (color == color_) {
        return;
    }
    color_ = color;
    setVerticesDirty();
}

void Graphic::setTint(Color tint)
{
    if (tint == tint_) {
        return;
    }
    tint_ = tint;
    if (attached()) {
        ++engine().registries().shownChanges;
    }
}

void Graphic::setFade(float fade)
{
    if (fade == fade_) {
        return;
    }
    fade_ = fade;
    if (attached()) {
        ++engine().registries().shownChanges;
    }
}

RectTransform& Graphic::rectTransform() const
{
    if (RectTransform* rt = rectTransform_.get()) {
        return *rt;
    }
    RectTransform* rt = gameObject().getComponent<RectTransform>();
    if (!rt) {
        rt = gameObject().addComponent<RectTransform>();
    }
    rectTransform_ = rt;
    return *rt;
}

Canvas* Graphic::canvas() const
{
    return gameObject().getComponentInParent<Canvas>();
}

std::shared_ptr<Texture> Graphic::mainTexture() const
{
    return Texture::white();
}

bool Graphic::needsRebuild(std::uint64_t pass) const
{
    return dirty_ || rectTransform().placement(pass).rect != builtRect_;
}

bool Graphic::rebuildIfNeeded(std::uint64_t pass)
{
    if (!needsRebuild(pass)) {
        return false;
    }
    rebuild();
    return true;
}

void Graphic::rebuild()
{
    // Cleared before `populateMesh`, so a request made while the mesh is being filled survives and
    // causes another rebuild.
    dirty_ = false;
    // The unsnapped rectangle is kept, because that is what `needsRebuild` compares with.
    builtRect_ = rectTransform().rect();
    populateMesh(mesh_);
    // Goes by vertex alpha alone: an empty mesh counts as not visible, and tint and fade play no
    // part.
    meshVisible_ = false;
    for (const UIVertex& v : mesh_.vertices()) {
        meshVisible_ = meshVisible_ || v.color.a > 0;
    }
}

void Graphic::populateMesh(VertexHelper& vh)
{
    vh.clear();
    const Rect r = pixelAdjustedRect();
    const Color32 c = Color32::from(color_);
    vh.addVert(Vec3{r.xMin(), r.yMin()}, c, {0, 0});
    vh.addVert(Vec3{r.xMin(), r.yMax()}, c, {0, 1});
    vh.addVert(Vec3{r.xMax(), r.yMax()}, c, {1, 1});
    vh.addVert(Vec3{r.xMax(), r.yMin()}, c, {1, 0});
    vh.addTriangle(0, 1, 2);
    vh.addTriangle(2, 3, 0);
}

bool Graphic::isRaycastLocationValid(Vec2 /*screenPoint*/)
{
    return true;
}

bool Graphic::raycast(Vec2 screenPoint)
{
    if (!raycastTarget || !isActiveAndEnabled() || !rectTransform().containsScreenPoint(screenPoint)) {
        return false;
    }
    if (Rect clip; RectMask::clipFor(gameObject(), clip) && !clip.contains(screenPoint)) {
        return false;
    }
    return isRaycastLocationValid(screenPoint);
}

Rect Graphic::pixelAdjustedRect() const
{
    const RectTransform& rt = rectTransform();
    const Rect r = rt.rect();
    const Canvas* c = canvas();
    if (!c || !c->pixelPerfect) {
        return r;
    }
    // Snap the corners to the pixel grid in canvas space, then bring them back.
    const Affine2 toCanvas = rt.localToCanvas();
    Affine2 back;
    // A transform squashed to zero scale has no inverse, so the rectangle stays unsnapped.
    if (!toCanvas.inverse(back)) {
        return r;
    }
    const float s = c->scaleFactor();
    const auto snap = [&](Vec2 local) {
        // At scale factor 2 a canvas x of 10.3 becomes 20.6 pixels, rounds to 21 and returns as
        // 10.5.
        const Vec2 p = toCanvas.apply(local);
        return back.apply({std::round(p.x * s) / s, std::round(p.y * s) / s});
    };
    const Vec2 lo = snap(r.min());
    const Vec2 hi = snap(r.max());
    // The size follows the snapped corners and so can change: with local units equal to pixels,
    // edges at 0.4 and 10.6 become 0 and 11, a width of 11 instead of 10.2.
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void Graphic::readFields(const Fields& fields)
{
    fields.read("color", color_);
    fields.read("raycastTarget", raycastTarget);
}
