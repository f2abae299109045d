/*
 * Moves a content rectangle inside a view by dragging, coasting and springing back from the edges.
 * The drag events place the content while the pointer holds it; `lateUpdate()` measures its speed
 * meanwhile, moves it after release and raises `onValueChanged`. Both work on the bounds of view
 * and content in the view's local space, which `updateBounds()` must refresh before
 * `calculateOffset()` reads them. The content is moved only through its `anchoredPosition`.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {
// Lets one loop body serve both directions: 0 picks x, any other index y. The result refers into
// `v`, so assigning to it changes the vector.
float& axis(Vec2& v, int a)
{
    return a == 0 ? v.x : v.y;
}
float axis(const Vec2& v, int a)
{
    return a == 0 ? v.x : v.y;
}

/// How far the content follows a pull of `over` units past an edge of a view `viewSize` long.
float rubberDelta(float over, float viewSize)
{
    const float sign = over < 0 ? -1.0f : 1.0f;
    // The result grows ever more slowly and stays below the view's length: a pull of 100 in a view
    // of 100 gives (1 - 1 / 1.55) * 100, about 35.5.
    return (1.0f - 1.0f / (std::fabs(over) * 0.55f / viewSize + 1.0f)) * viewSize * sign;
}

/// A critically damped spring towards `target` (the usual smooth-damp), `dt` real seconds.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt)
{
    // Keeps the division below finite when the smoothing time is 0.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // True when the step reached or passed the target, from either side. The value then lands on
    // the target and the velocity becomes 0, so the spring does not swing back.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = dt > 0 ? (output - target) / dt : 0.0f;
    }
    return output;
}

Rect boundsOf(Vec2 lo, Vec2 hi)
{
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}
} // namespace

RectTransform* ScrollRect::viewRect() const
{
    if (viewport) {
        return viewport.get();
    }
    return gameObject().getComponent<RectTransform>();
}

void ScrollRect::start()
{
    // Taking the first snapshot here keeps the starting position from being reported as a change.
    updateBounds();
    updatePrevious();
}

void ScrollRect::onDisable()
{
    // Otherwise a drag cut short, or leftover speed, would carry on once the component is enabled
    // again.
    dragging_ = false;
    velocity_ = {};
}

void ScrollRect::updateBounds()
{
    const RectTransform* view = viewRect();
    const RectTransform* contentRect = content.get();
    if (!view || !contentRect) {
        // Forces a full computation once both rectangles are there again.
        boundsKnown_ = false;
        viewBounds_ = view ? view->rect() : Rect{};
        contentBounds_ = {};
        return;
    }
    // Worked out again only when the view or the content moved or changed size. One pass over
    // both: the view's placement is checked once, for itself and as the content's parent.
    const std::uint64_t pass = ++engine().registries().uiPasses;
    const RectTransform::Placement& viewPlacement = view->placement(pass);
    const RectTransform::Placement& contentPlacement = contentRect->placement(pass);
    // The two pointers are part of the key, so exchanging the view or the content also renews the
    // bounds.
    const BoundsInputs now{view,
                           contentRect,
                           viewPlacement.rect,
                           viewPlacement.toCanvas,
                           contentPlacement.rect,
                           contentPlacement.toCanvas,
                           contentRect->pivot};
    if (boundsKnown_ && now == boundsInputs_) {
        return;
    }
    boundsInputs_ = now;
    boundsKnown_ = true;
    viewBounds_ = now.viewRect;
    Affine2 toView;
    // A view scaled to nothing has no local space to measure in, so the content counts as empty.
    if (!now.viewToCanvas.inverse(toView)) {
        contentBounds_ = {};
        return;
    }
    // Starts inside out, so that the first corner sets both ends.
    Vec2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vec2 hi{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    const Rect& r = now.contentRect;
    for (const Vec2 corner : {Vec2{r.xMin(), r.yMin()}, Vec2{r.xMin(), r.yMax()}, Vec2{r.xMax(), r.yMax()},
                              Vec2{r.xMax(), r.yMin()}}) {
        // Goes through canvas space, so the content's own scale and rotation are included in the
        // bounds.
        const Vec2 p = toView.apply(now.contentToCanvas.apply(corner));
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    // Content smaller than the view counts as the view's size, placed by the content's pivot.
    Vec2 size = hi - lo;
    Vec2 center = (lo + hi) * 0.5f;
    const Vec2 pivot = content->pivot;
    for (int a = 0; a < 2; ++a) {
        const float excess = axis(viewBounds_.size(), a) - axis(size, a);
        if (excess > 0) {
            // With a view from 0 to 100, content from 60 to 100 and pivot 1, the excess is 60: the
            // centre moves from 80 to 50 and the bounds become 0 to 100. Short content thus rests
            // at the edge its pivot names instead of being pulled to another.
            axis(center, a) -= excess * (axis(pivot, a) - 0.5f);
            axis(size, a) = axis(viewBounds_.size(), a);
        }
    }
    contentBounds_ = boundsOf(center - size * 0.5f, center + size * 0.5f);
}

// Returns the correction that closes a gap between content and view edge after a move by `delta`,
// or 0 on an axis without a gap or not scrolled. With a view from 0 to 100 and content from -50 to
// 150, a delta of 60 puts the lower edge at 10, so the offset is -10. The 0.001 tolerance keeps
// rounding errors from waking the spring.
Vec2 ScrollRect::calculateOffset(Vec2 delta) const
{
    Vec2 offset;
    if (movementType == MovementType::Unrestricted) {
        return offset;
    }
    const Vec2 lo = contentBounds_.min() + delta;
    const Vec2 hi = contentBounds_.max() + delta;
    const bool moves[2] = {horizontal, vertical};
    for (int a = 0; a < 2; ++a) {
        if (!moves[a]) {
            continue;
        }
        const float maxOffset = axis(viewBounds_.max(), a) - axis(hi, a);
        const float minOffset = axis(viewBounds_.min(), a) - axis(lo, a);
        if (minOffset < -0.001f) {
            axis(offset, a) = minOffset;
        } else if (maxOffset > 0.001f) {
            axis(offset, a) = maxOffset;
        }
    }
    return offset;
}

void ScrollRect::setContentAnchoredPosition(Vec2 position)
{
    if (!content) {
        return;
    }
    // A locked axis keeps its present position whatever the caller worked out.
    if (!horizontal) {
        position.x = content->anchoredPosition.value().x;
    }
    if (!vertical) {
        position.y = content->anchoredPosition.value().y;
    }
    if (!(position == content->anchoredPosition)) {
        content->anchoredPosition = position;
        // Callers go on to read the bounds in the same frame, so they must match the new position.
        updateBounds();
    }
}

bool ScrollRect::handlesPointer(PointerEventType type) const
{
    return type == PointerEventType::Down || type == PointerEventType::BeginDrag ||
           type == PointerEventType::Drag || type == PointerEventType::EndDrag;
}

void ScrollRect::onPointerDown(PointerEventData& /*event*/)
{
    // Pressing stops coasting content at once, even if no drag follows.
    velocity_ = {};
}

void ScrollRect::onBeginDrag(PointerEventData& event)
{
    const RectTransform* view = viewRect();
    if (!isActiveAndEnabled() || !content || !view) {
        return;
    }
    updateBounds();
    // From where the pointer went down, so the content catches up with the threshold's travel.
    pointerStart_ = {};
    (void)view->screenPointToLocalPoint(event.pressPosition, pointerStart_);
    // Together with `pointerStart_` this is the fixed origin that every later drag event measures
    // from.
    contentStart_ = content->anchoredPosition;
    dragging_ = true;
}

void ScrollRect::onDrag(PointerEventData& event)
{
    const RectTransform* view = viewRect();
    if (!dragging_ || !isActiveAndEnabled() || !content || !view) {
        return;
    }
    Vec2 cursor;
    if (!view->screenPointToLocalPoint(event.position, cursor)) {
        return;
    }
    updateBounds();
    // Measured from the start of the drag, not from the last event, so the elastic resistance is
    // applied once to the whole pull and does not pile up.
    Vec2 position = contentStart_ + (cursor - pointerStart_);
    // The bounds belong to the present position, so the offset is asked for the difference from
    // it.
    const Vec2 offset = calculateOffset(position - content->anchoredPosition);
    position += offset;
    if (movementType == MovementType::Elastic) {
        for (int a = 0; a < 2; ++a) {
            if (axis(offset, a) != 0) {
                // Adding the offset has put the content on the edge; this lets part of the pull
                // back in. Pulled 100 past the edge of a view of 100, the offset is -100 and the
                // content ends about 35.5 beyond the edge. Clamped content skips this and stops at
                // the edge.
                axis(position, a) -= rubberDelta(axis(offset, a), axis(viewBounds_.size(), a));
            }
        }
    }
    setContentAnchoredPosition(position);
}

void ScrollRect::onEndDrag(PointerEventData& /*event*/)
{
    // The velocity is left as measured, for `lateUpdate()` to coast on.
    dragging_ = false;
}

void ScrollRect::lateUpdate()
{
    if (!content) {
        return;
    }
    updateBounds();
    const float dt = engine().unscaledDeltaTime(); // real seconds: works while the game is frozen
    const Vec2 offset = calculateOffset({});
    if (dt > 0) {
        // Content that is at rest within its edges is not touched.
        if (!dragging_ && (!(offset == Vec2{}) || !(velocity_ == Vec2{}))) {
            Vec2 position = content->anchoredPosition;
            for (int a = 0; a < 2; ++a) {
                if (movementType == MovementType::Elastic && axis(offset, a) != 0) {
                    float speed = axis(velocity_, a);
                    const float from = axis(content->anchoredPosition, a);
                    // The target is the place where the gap closes. The speed is carried over
                    // between frames, so a fling past the edge runs into the spring smoothly.
                    axis(position, a) = smoothDamp(from, from + axis(offset, a), speed, elasticity, dt);
                    // Speeds below one unit a second are dropped, so the motion comes to an end.
                    if (std::fabs(speed) < 1) {
                        speed = 0;
                    }
                    axis(velocity_, a) = speed;
                } else if (inertia) {
                    // The rate is the share of speed left after one second, independent of the
                    // frame rate: at 0.25, half a second leaves 0.5 of it, in one step or in
                    // thirty.
                    axis(velocity_, a) *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
                    if (std::fabs(axis(velocity_, a)) < 1) {
                        axis(velocity_, a) = 0;
                    }
                    axis(position, a) += axis(velocity_, a) * dt;
                } else {
                    axis(velocity_, a) = 0;
                }
            }
            if (movementType == MovementType::Clamped) {
                // Coasting may have crossed an edge in this step; the correction puts the content
                // back on it before it is placed.
                position += calculateOffset(position - content->anchoredPosition);
            }
            setContentAnchoredPosition(position);
        }
        if (dragging_ && inertia) {
            // `previousPosition_` still holds the last snapshot here; taking the new one earlier
            // would make every measured speed 0.
            const Vec2 measured = (content->anchoredPosition.value() - previousPosition_) / dt;
            const float t = std::min(dt * 10.0f, 1.0f);
            // Blends towards the new speed: a frame of 0.02 s takes a fifth of the difference, one
            // of 0.1 s or more all of it. Holding the pointer still therefore wears the speed down
            // before release.
            velocity_ = velocity_ + (measured - velocity_) * t;
        }
    }
    if (!havePrevious_ || !(viewBounds_ == previousView_) || !(contentBounds_ == previousContent_) ||
        !(content->anchoredPosition == previousPosition_)) {
        if (havePrevious_ && !onValueChanged.empty()) {
            // Raised before the snapshot is renewed, so a listener that moves the content with
            // `setNormalizedPosition()` does not set off another event in the next frame.
            onValueChanged.raise(normalizedPosition());
        }
        updatePrevious();
    }
}

void ScrollRect::updatePrevious()
{
    previousView_ = viewBounds_;
    previousContent_ = contentBounds_;
    previousPosition_ = content ? content->anchoredPosition : Vec2{};
    havePrevious_ = true;
}

Vec2 ScrollRect::normalizedPosition()
{
    return {horizontalNormalizedPosition(), verticalNormalizedPosition()};
}

void ScrollRect::setNormalizedPosition(Vec2 position)
{
    setNormalized(position.x, 0);
    setNormalized(position.y, 1);
}

float ScrollRect::horizontalNormalizedPosition()
{
    updateBounds();
    const float hidden = contentBounds_.width - viewBounds_.width;
    if (hidden <= 0.0001f) {
        // Nothing is hidden, so the division below would have no meaning; the answer is one end or
        // the other.
        return viewBounds_.xMin() > contentBounds_.xMin() ? 1.0f : 0.0f;
    }
    // With a view from 0 to 100 and content from -50 to 150, 100 units are hidden and 50 lie
    // before the view: 0.5.
    return (viewBounds_.xMin() - contentBounds_.xMin()) / hidden;
}

void ScrollRect::setHorizontalNormalizedPosition(float value)
{
    setNormalized(value, 0);
}

// 0 shows the bottom of the content and 1 its top, as y grows upwards here.
float ScrollRect::verticalNormalizedPosition()
{
    updateBounds();
    const float hidden = contentBounds_.height - viewBounds_.height;
    if (hidden <= 0.0001f) {
        return viewBounds_.yMin() > contentBounds_.yMin() ? 1.0f : 0.0f;
    }
    return (viewBounds_.yMin() - contentBounds_.yMin()) / hidden;
}

void ScrollRect::setVerticalNormalizedPosition(float value)
{
    setNormalized(value, 1);
}

// The reverse of the two getters. In a view from 0 to 100 with content from -50 to 150, a value of
// 1 wants the lower edge at -100, so the position drops by 50. It moves a locked axis too, and
// values beyond 0 to 1 are not limited here.
void ScrollRect::setNormalized(float value, int a)
{
    if (!content || !std::isfinite(value)) {
        return;
    }
    updateBounds();
    const float hidden = axis(contentBounds_.size(), a) - axis(viewBounds_.size(), a);
    const float minPosition = axis(viewBounds_.min(), a) - value * hidden;
    Vec2 anchored = content->anchoredPosition;
    const float target = axis(anchored, a) + minPosition - axis(contentBounds_.min(), a);
    // Differences up to 0.01 units are ignored and leave the velocity running; a real move stops
    // it.
    if (std::fabs(axis(anchored, a) - target) > 0.01f) {
        axis(anchored, a) = target;
        content->anchoredPosition = anchored;
        axis(velocity_, a) = 0;
        updateBounds();
    }
}

void ScrollRect::readFields(const Fields& fields)
{
    fields.read("content", content);
    fields.read("viewport", viewport);
    fields.read("horizontal", horizontal);
    fields.read("vertical", vertical);
    std::string type;
    fields.read("movementType", type);
    if (type == "Unrestricted") {
        movementType = MovementType::Unrestricted;
    } else if (type == "Elastic") {
        movementType = MovementType::Elastic;
    } else if (type == "Clamped") {
        movementType = MovementType::Clamped;
    } else if (!type.empty()) {
        // An empty type keeps the present setting; only an unknown name is reported.
        fields.fail("movementType", "expected \"Unrestricted\", \"Elastic\" or \"Clamped\"");
    }
    fields.read("elasticity", elasticity);
    fields.read("inertia", inertia);
    fields.read("decelerationRate", decelerationRate);
}
