/*
 * Turns anchors, pivot, size, offset, scale and rotation into a rectangle and a map to canvas
 * space, and converts between local, canvas and screen points with them. The geometry queries rest
 * on `placement()`, which brings the parent up to date first and recomputes only when its own
 * inputs differ. Setting a layout field raises a count that `placement()` compares, and a changed
 * result gets a new serial that the rectangles below compare in turn. Nothing is pushed down the
 * tree: a change is noticed when a placement is next asked for.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <utility>

bool Affine2::inverse(Affine2& out) const
{
    const float det = determinant();
    // NaN fails every comparison, so only the `isfinite` test catches it. A uniform scale of
    // 0.0000001 has determinant 1e-14 and already counts as squashed.
    if (std::fabs(det) < 1e-12f || !std::isfinite(det)) {
        return false;
    }
    const float ia = d / det;
    const float ib = -b / det;
    const float ic = -c / det;
    const float id = a / det;
    // The move is undone after the inverse scale and turn: for scale 2 and a move of (10, 0), `ia`
    // is 0.5 and the new `tx` is -5, so 10 maps back to 0.
    out = {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    return true;
}

Affine2 Affine2::trs(Vec2 t, float degrees, Vec2 scale)
{
    float cs = 1;
    float sn = 0;
    if (degrees != 0) {
        cs = std::cos(degrees * math::DEG_TO_RAD);
        sn = std::sin(degrees * math::DEG_TO_RAD);
    }
    // The columns are the images of the unit vectors: at 90 degrees with scale (2, 3), x goes to
    // about (0, 2) and y to about (-3, 0).
    return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, t.x, t.y};
}

RectTransform::LayoutField& RectTransform::LayoutField::operator=(Vec2 value)
{
    // Writing an equal value counts as no change, so code may set its fields every frame without
    // causing redraws or mesh checks.
    if (!(value == value_)) {
        value_ = value;
        owner_.changed(sizing_);
    }
    return *this;
}

void RectTransform::changed(bool sizing) const
{
    // Counted even while detached, so that `placement()` sees the change later; the engine's
    // counts need an attached component.
    ++fieldChanges_;
    if (attached()) {
        Engine::Registries& r = engine().registries();
        ++r.shownChanges;
        if (sizing) {
            ++r.resizes;
        }
    }
}

void RectTransform::awake()
{
    changed(true); // the rectangles below are now placed in this one
}

void RectTransform::onDestroy()
{
    changed(true);
}

void RectTransform::setAnchors(Vec2 min, Vec2 max)
{
    anchorMin = min;
    anchorMax = max;
}

void RectTransform::stretch()
{
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
}

RectTransform* RectTransform::parentRect() const
{
    const GameObject* parent = gameObject().parent();
    if (!parent) {
        return nullptr;
    }
    // Looked up again when the parent or its components changed, or the one found died.
    if (parent != parentObject_ || parent->components().size() != parentComponents_ ||
        (parentHasRect_ && !parentRect_)) {
        parentObject_ = parent;
        parentComponents_ = parent->components().size();
        parentRect_ = parent->getComponent<RectTransform>();
        // Tells "the parent has none" from "the one found has died". Without it a parent lacking a
        // rect transform would be searched on every call.
        parentHasRect_ = parentRect_ != nullptr;
    }
    return parentRect_.get();
}

Canvas* RectTransform::canvas() const
{
    // Looked up again when a component came or went (a canvas among them) or an object moved.
    const Engine& e = engine();
    const std::uint64_t generation = e.componentsGeneration();
    const std::uint64_t reparentings = e.registries().reparentings;
    if (generation != canvasGeneration_ || reparentings != canvasReparentings_) {
        canvas_ = gameObject().getComponentInParent<Canvas>();
        canvasGeneration_ = generation;
        canvasReparentings_ = reparentings;
    }
    return canvas_.get();
}

const RectTransform::Placement& RectTransform::placement(std::uint64_t pass) const
{
    // Pass 0 never matches, so calls outside a pass always compare their inputs.
    if (pass != 0 && pass == checkedInPass_) {
        return placement_;
    }
    // A call without a pass stores 0 here, which makes the next call within a running pass check
    // again.
    checkedInPass_ = pass;
    // The object's scale and rotation are read on every call, the layout fields and the parent's
    // placement by counts: a few numbers a level instead of redoing the chain above.
    Inputs now{fieldChanges_, gameObject().localScale(), gameObject().localRotation(), nullptr, 0, {}};
    const Placement* above = nullptr;
    if (const RectTransform* p = parentRect()) {
        above = &p->placement(pass);
        now.parent = p;
        // Read only after the parent's `placement()` has run; before it, the serial could still be
        // that of an outdated placement.
        now.parentSerial = p->placementSerial_;
    } else {
        now.canvasSize = Canvas::sizeOf(canvas());
    }
    // `placed_` keeps the default placement from being returned before anything has been computed.
    if (placed_ && now == inputs_) {
        return placement_;
    }
    inputs_ = now;

    const Rect parent = above ? above->rect : Rect{0, 0, now.canvasSize.x, now.canvasSize.y};
    const Vec2 min = anchorMin;
    const Vec2 max = anchorMax;
    const Vec2 pivotAt = pivot;
    // With a parent rectangle of (-100, -50, 200, 100), anchors (0, 0) and (1, 1), a `sizeDelta`
    // of (-20, -20) and a centred pivot, the span is 200 x 100, the size 180 x 80, the anchor
    // point (0, 0) and `made.rect` (-90, -40, 180, 80).
    const Vec2 lo{parent.x + min.x * parent.width, parent.y + min.y * parent.height};
    const Vec2 hi{parent.x + max.x * parent.width, parent.y + max.y * parent.height};
    const Vec2 size = (hi - lo) + sizeDelta.value();
    const Vec2 anchorPoint{lo.x + (hi.x - lo.x) * pivotAt.x, lo.y + (hi.y - lo.y) * pivotAt.y};
    Placement made;
    made.pivotInParent = anchorPoint + anchoredPosition.value();
    made.rect = {-pivotAt.x * size.x, -pivotAt.y * size.y, size.x, size.y};
    const Affine2 own = Affine2::trs(made.pivotInParent, now.rotation, {now.scale.x, now.scale.y});
    made.toCanvas = above ? above->toCanvas * own : own;
    // Inputs may change and still give the same placement; keeping the serial then spares the
    // rectangles below a recomputation.
    if (!placed_ || !(made == placement_)) {
        // Shared by all rect transforms, so a new parent at a dead parent's address cannot match
        // the serial a child remembers.
        static std::uint64_t serials = 0; // only ever compared for equality
        placement_ = made;
        placementSerial_ = ++serials;
    }
    placed_ = true;
    return placement_;
}

Rect RectTransform::rect() const
{
    return placement().rect;
}

Affine2 RectTransform::localToCanvas() const
{
    return placement().toCanvas;
}

std::array<Vec2, 4> RectTransform::worldCorners() const
{
    const Rect r = rect();
    const Affine2 m = localToCanvas();
    return {m.apply({r.xMin(), r.yMin()}), m.apply({r.xMin(), r.yMax()}), m.apply({r.xMax(), r.yMax()}),
            m.apply({r.xMax(), r.yMin()})};
}

std::array<Vec2, 4> RectTransform::screenCorners() const
{
    const Canvas* c = canvas();
    std::array<Vec2, 4> corners = worldCorners();
    for (Vec2& p : corners) {
        p = Canvas::canvasToScreen(c, p);
    }
    return corners;
}

Rect RectTransform::screenRect() const
{
    // A turned rectangle gives a box larger than itself: a 100 x 100 pixel square at 45 degrees
    // yields one about 141 wide.
    const std::array<Vec2, 4> corners = screenCorners();
    Vec2 lo = corners[0];
    Vec2 hi = corners[0];
    for (const Vec2 p : corners) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Vec2 RectTransform::localPointToScreenPoint(Vec2 local) const
{
    return Canvas::canvasToScreen(canvas(), localToCanvas().apply(local));
}

bool RectTransform::screenPointToLocalPoint(Vec2 screen, Vec2& local) const
{
    Affine2 inverse;
    if (!localToCanvas().inverse(inverse)) {
        return false;
    }
    local = inverse.apply(Canvas::screenToCanvas(canvas(), screen));
    return true;
}

bool RectTransform::containsScreenPoint(Vec2 screen) const
{
    Vec2 local;
    // Tested in local space, so a turned rectangle is hit by its true shape, not by the box of
    // `screenRect()`. One with a negative width or height contains no point.
    return screenPointToLocalPoint(screen, local) && rect().contains(local);
}

void RectTransform::setScreenPosition(Vec2 screen)
{
    // The pivot moves by the offset between where it is and the target, in the parent's space.
    const Vec2 target = Canvas::screenToCanvas(canvas(), screen);
    // Stays the identity when there is no parent rectangle, since canvas space is then the
    // parent's space.
    Affine2 toParent;
    if (const RectTransform* p = parentRect()) {
        if (!p->localToCanvas().inverse(toParent)) {
            return;
        }
    }
    // With the pivot at (30, 0) and the target at (50, 10), the offset grows by (20, 10); the
    // anchors stay as they are.
    anchoredPosition += toParent.apply(target) - placement().pivotInParent;
}

void RectTransform::readFields(const Fields& fields)
{
    for (auto [name, field] : {std::pair<const char*, LayoutField*>{"anchorMin", &anchorMin},
                               {"anchorMax", &anchorMax},
                               {"pivot", &pivot},
                               {"sizeDelta", &sizeDelta},
                               {"anchoredPosition", &anchoredPosition}}) {
        // Read into a copy so that the result goes through `LayoutField::operator=`, which counts
        // the change.
        Vec2 value = *field;
        fields.read(name, value);
        *field = value;
    }
}
