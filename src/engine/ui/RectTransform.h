#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <array>
#include <cstddef>
#include <cstdint>

class Canvas;

/// An axis-aligned rectangle: (x, y) is its minimum corner, then its size.
struct Rect {
    float x = 0;      ///< left edge
    float y = 0;      ///< bottom edge (top edge in screen pixels, where y grows down)
    float width = 0;  ///< may be negative for a rectangle turned inside out
    float height = 0; ///< may be negative for a rectangle turned inside out

    /// Left edge.
    [[nodiscard]] constexpr float xMin() const { return x; }
    /// Bottom edge.
    [[nodiscard]] constexpr float yMin() const { return y; }
    /// Right edge.
    [[nodiscard]] constexpr float xMax() const { return x + width; }
    /// Top edge.
    [[nodiscard]] constexpr float yMax() const { return y + height; }
    /// The minimum corner.
    [[nodiscard]] constexpr Vec2 min() const { return {x, y}; }
    /// The maximum corner.
    [[nodiscard]] constexpr Vec2 max() const { return {x + width, y + height}; }
    /// Width and height.
    [[nodiscard]] constexpr Vec2 size() const { return {width, height}; }
    /// The middle point.
    [[nodiscard]] constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Whether `p` lies inside, edges included.
    [[nodiscard]] constexpr bool contains(Vec2 p) const
    {
        return p.x >= x && p.x <= xMax() && p.y >= y && p.y <= yMax();
    }
    /// The part `o` shares with this one; of no size (at the nearer corner) where they do not meet.
    [[nodiscard]] constexpr Rect intersection(const Rect& o) const
    {
        const float x0 = x > o.x ? x : o.x;
        const float y0 = y > o.y ? y : o.y;
        const float x1 = xMax() < o.xMax() ? xMax() : o.xMax();
        const float y1 = yMax() < o.yMax() ? yMax() : o.yMax();
        return {x0, y0, x1 > x0 ? x1 - x0 : 0, y1 > y0 ? y1 - y0 : 0};
    }
    /// Same corners.
    constexpr bool operator==(const Rect&) const = default;
};

/// A 2D affine map p -> (a x + c y + tx, b x + d y + ty).
struct Affine2 {
    float a = 1;  ///< x of the image of the unit x vector
    float b = 0;  ///< y of the image of the unit x vector
    float c = 0;  ///< x of the image of the unit y vector
    float d = 1;  ///< y of the image of the unit y vector
    float tx = 0; ///< x of the image of the origin
    float ty = 0; ///< y of the image of the origin

    /// The image of `p`.
    [[nodiscard]] constexpr Vec2 apply(Vec2 p) const
    {
        return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
    }
    /// This map after `inner`: (this * inner)(p) = this(inner(p)).
    [[nodiscard]] constexpr Affine2 operator*(const Affine2& o) const
    {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    /// The area scale of the map; 0 when it squashes the plane.
    [[nodiscard]] constexpr float determinant() const { return a * d - b * c; }
    /// The inverse map; false, leaving `out` alone, when the map squashes the plane (a scale of 0).
    [[nodiscard]] bool inverse(Affine2& out) const;
    /// A pure move by `t`.
    [[nodiscard]] static Affine2 translation(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    /// Scale, then turn counter-clockwise by `degrees`, then move by `t`.
    [[nodiscard]] static Affine2 trs(Vec2 t, float degrees, Vec2 scale);
    /// Same map.
    constexpr bool operator==(const Affine2&) const = default;
};

/// Places a UI object inside its parent's rectangle. Every UI object has one.
///
/// Coordinate conventions of the UI (all UI code follows them):
/// - Screen: pixels, origin at the top left, y down (what `Input` and `Renderer` use).
/// - Canvas space: canvas units, origin at the bottom left of the screen, y up. One canvas unit is
///   `Canvas::scaleFactor()` pixels, so the canvas is (screen pixels / scaleFactor) units big:
///   with the default reference of 1920 x 1080 a 16:9 screen of any size is 1920 x 1080 units.
/// - Local space of a rect transform: canvas units before its own scale and rotation, origin at
///   its pivot, y up. `rect()` is its rectangle there; meshes are built there.
///
/// Placement (as in common UI toolkits): the anchors are fractions of the parent's rectangle
/// (0,0 its bottom left, 1,1 its top right). The rectangle's size is the anchors' span plus
/// `sizeDelta`; its pivot sits at `anchoredPosition` from the anchor point that the pivot
/// selects between the two anchors. The object's local scale (x, y) and local rotation (degrees
/// counter-clockwise) then act about the pivot and carry the children along. The object's local
/// position is not used: move UI by `anchoredPosition`. An object whose parent has no rect
/// transform is placed in the whole canvas.
class RectTransform final : public Component {
public:
    /// A field the placement depends on. It reads as its value; setting a new one tells the engine:
    /// every such change counts in `Engine::Registries::shownChanges` (the window draws a frame only
    /// after something that shows changed), and one of the size fields also in `resizes`, so canvases
    /// look for meshes to rebuild only after a size may have changed. Set it whole: `.value().x`
    /// reads one part.
    class LayoutField {
    public:
        /// `sizing`: the rectangle's size depends on it.
        LayoutField(RectTransform& owner, Vec2 value, bool sizing = true)
            : owner_(owner), value_(value), sizing_(sizing)
        {
        }
        LayoutField(const LayoutField&) = delete;
        LayoutField& operator=(const LayoutField& other) { return *this = other.value_; }
        LayoutField& operator=(Vec2 value);
        LayoutField& operator+=(Vec2 delta) { return *this = value_ + delta; }
        LayoutField& operator-=(Vec2 delta) { return *this = value_ - delta; }
        operator Vec2() const { return value_; } // NOLINT(google-explicit-constructor): reads as a Vec2
        [[nodiscard]] const Vec2& value() const { return value_; }
        bool operator==(Vec2 other) const { return value_ == other; }

    private:
        RectTransform& owner_;
        Vec2 value_;
        bool sizing_;
    };

    /// Lower-left anchor, a fraction of the parent's rectangle.
    LayoutField anchorMin{*this, {0.5f, 0.5f}};
    /// Upper-right anchor, a fraction of the parent's rectangle.
    LayoutField anchorMax{*this, {0.5f, 0.5f}};
    /// The point the rectangle is placed, scaled and turned by, a fraction of its own size.
    LayoutField pivot{*this, {0.5f, 0.5f}};
    /// Size minus the anchors' span, in canvas units (the whole size when both anchors coincide).
    LayoutField sizeDelta{*this, {100, 100}};
    /// The pivot's offset from the anchor point, in canvas units of the parent.
    LayoutField anchoredPosition{*this, {0, 0}, false};

    /// Sets both anchors (stretches when they differ).
    void setAnchors(Vec2 min, Vec2 max);
    /// Fills the parent: anchors at its corners, no size delta, no offset.
    void stretch();
    /// The rectangle in local space (around the pivot), in canvas units.
    [[nodiscard]] Rect rect() const;
    /// Width and height in canvas units.
    [[nodiscard]] Vec2 size() const { return rect().size(); }

    /// Local space to canvas space, through the parents.
    [[nodiscard]] Affine2 localToCanvas() const;
    /// The four corners in canvas space: bottom left, top left, top right, bottom right.
    [[nodiscard]] std::array<Vec2, 4> worldCorners() const;
    /// The four corners in screen pixels, same order as `worldCorners`.
    [[nodiscard]] std::array<Vec2, 4> screenCorners() const;
    /// The screen pixels the rectangle covers: the box round its screen corners.
    [[nodiscard]] Rect screenRect() const;
    /// Where a local point is on the screen, in pixels.
    [[nodiscard]] Vec2 localPointToScreenPoint(Vec2 local) const;
    /// The screen pixel `screen` in local space. False when this rectangle is scaled to nothing.
    bool screenPointToLocalPoint(Vec2 screen, Vec2& local) const;
    /// Whether the screen pixel lies inside the rectangle.
    [[nodiscard]] bool containsScreenPoint(Vec2 screen) const;
    /// Moves the pivot onto the screen pixel `screen` by changing `anchoredPosition`.
    void setScreenPosition(Vec2 screen);

    /// The canvas this object is drawn on: the nearest one on it or its ancestors; null if none.
    [[nodiscard]] Canvas* canvas() const;
    /// The parent's rect transform; null when the parent has none or there is no parent.
    [[nodiscard]] RectTransform* parentRect() const;

protected:
    void awake() override;
    void onDestroy() override;
    void readFields(const Fields& fields) override;

private:
    /// A layout field changed (`sizing`: one the size depends on), or the rectangle came or went.
    void changed(bool sizing) const;
    /// What the placement is worked out from: the layout fields (by their count of changes), the
    /// object's scale and rotation, and the parent's placement (by the parent and the serial of its
    /// placement) or the canvas size at the top.
    struct Inputs {
        std::uint64_t fieldChanges = 0;
        Vec3 scale;
        float rotation = 0;
        const RectTransform* parent = nullptr;
        std::uint64_t parentSerial = 0;
        Vec2 canvasSize;
        bool operator==(const Inputs&) const = default;
    };
    /// Where this rectangle lies, recomputed only when its inputs differ from the last time.
    struct Placement {
        Vec2 pivotInParent; ///< in the parent's local space
        Rect rect;          ///< in local space
        Affine2 toCanvas;   ///< local space to canvas space
        bool operator==(const Placement&) const = default;
    };
    /// The placement. Within one pass of a canvas over its graphics (`pass` from the engine's
    /// count, 0 for none), where no layout field changes, each rectangle is checked once only.
    [[nodiscard]] const Placement& placement(std::uint64_t pass = 0) const;
    friend class Canvas;
    friend class Graphic;
    friend class ScrollRect;

    mutable Inputs inputs_;
    mutable Placement placement_;
    mutable bool placed_ = false;
    /// Changes of the layout fields so far.
    mutable std::uint64_t fieldChanges_ = 0;
    /// Given anew (from a process-wide count) each time the placement comes out different, so the
    /// rectangles below can tell whether theirs still holds without comparing it.
    mutable std::uint64_t placementSerial_ = 0;
    mutable std::uint64_t checkedInPass_ = 0;
    mutable const GameObject* parentObject_ = nullptr; ///< the parent `parentRect_` was looked up on
    mutable std::size_t parentComponents_ = 0;         ///< its component count then
    mutable Ref<RectTransform> parentRect_;
    mutable bool parentHasRect_ = false;
    mutable Ref<Canvas> canvas_; ///< `canvas()`, found at these counts of the engine's
    mutable std::uint64_t canvasGeneration_ = 0;
    mutable std::uint64_t canvasReparentings_ = 0;
};
