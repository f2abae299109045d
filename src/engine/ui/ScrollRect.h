#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Signal.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"

/// A scroll view: dragging inside the viewport moves the content. When the content runs past
/// the viewport's edges, an elastic view pulls it back and a clamped one stops it there; after
/// release the content coasts and slows (inertia). The coasting and the pull-back run in
/// `lateUpdate` on real (unscaled) frame time, so they work while the game is frozen at time
/// scale 0. Positions are canvas units in the content's parent space (the viewport's local
/// space; the content should be a child of the viewport).
class ScrollRect : public Component, public PointerHandler {
public:
    /// What the content does at the viewport's edges.
    enum class MovementType {
        Unrestricted, ///< the content may go anywhere
        Elastic,      ///< it may be pulled past the edges and springs back
        Clamped,      ///< it stops at the edges
    };

    /// The moving rectangle (a child of the viewport).
    Ref<RectTransform> content;
    /// The visible window; this object's own rectangle when unset.
    Ref<RectTransform> viewport;
    /// Whether the content moves sideways.
    bool horizontal = true;
    /// Whether the content moves up and down.
    bool vertical = true;
    /// How the content behaves at the viewport's edges.
    MovementType movementType = MovementType::Elastic;
    /// Real seconds an elastic pull-back roughly takes.
    float elasticity = 0.1f;
    /// Whether the content coasts after release.
    bool inertia = true;
    /// Share of the coasting speed left after one real second (0: stops at once).
    float decelerationRate = 0.135f;
    /// Called with `normalizedPosition` whenever the content moved or the bounds changed.
    Signal<Vec2> onValueChanged;

    /// Coasting speed in canvas units per real second.
    [[nodiscard]] Vec2 velocity() const { return velocity_; }
    /// Sets the coasting speed, canvas units per real second.
    void setVelocity(Vec2 velocity) { velocity_ = velocity; }
    /// Whether a drag is going on.
    [[nodiscard]] bool dragging() const { return dragging_; }

    /// The scroll position, 0..1 an axis: 0 shows the content's left (bottom) end, 1 its right
    /// (top) end. 0 on an axis where the content is no bigger than the viewport.
    [[nodiscard]] Vec2 normalizedPosition();
    /// Scrolls to a position, 0..1 an axis (values outside pull the content past its ends).
    void setNormalizedPosition(Vec2 position);
    /// The sideways part of `normalizedPosition`.
    [[nodiscard]] float horizontalNormalizedPosition();
    /// Scrolls sideways to `value`, 0..1; stops sideways coasting.
    void setHorizontalNormalizedPosition(float value);
    /// The up-down part of `normalizedPosition`.
    [[nodiscard]] float verticalNormalizedPosition();
    /// Scrolls up or down to `value`, 0..1; stops up-down coasting.
    void setVerticalNormalizedPosition(float value);
    /// Stops coasting.
    void stopMovement() { velocity_ = {}; }

    /// Moves the content to `position` (its anchored position), on the axes allowed.
    virtual void setContentAnchoredPosition(Vec2 position);

    /// Takes downs (which stop coasting) and drags.
    [[nodiscard]] bool handlesPointer(PointerEventType type) const override;
    /// Stops coasting.
    void onPointerDown(PointerEventData& event) override;
    /// Notes where the drag began and where the content was.
    void onBeginDrag(PointerEventData& event) override;
    /// Moves the content with the pointer, within the movement rules.
    void onDrag(PointerEventData& event) override;
    /// Lets coasting and the pull-back take over.
    void onEndDrag(PointerEventData& event) override;

protected:
    void start() override;
    void onDisable() override;
    void lateUpdate() override;
    void readFields(const Fields& fields) override;

    /// The viewport's rectangle transform (this object's when `viewport` is unset).
    [[nodiscard]] RectTransform* viewRect() const;

private:
    void updateBounds();
    /// How far the content must move to be back within bounds after moving by `delta`.
    [[nodiscard]] Vec2 calculateOffset(Vec2 delta) const;
    void setNormalized(float value, int axis);
    void updatePrevious();

    /// What the bounds were worked out from.
    struct BoundsInputs {
        const RectTransform* view = nullptr;
        const RectTransform* content = nullptr;
        Rect viewRect;
        Affine2 viewToCanvas;
        Rect contentRect;
        Affine2 contentToCanvas;
        Vec2 contentPivot;
        bool operator==(const BoundsInputs&) const = default;
    };
    BoundsInputs boundsInputs_;
    bool boundsKnown_ = false;
    Rect viewBounds_;    ///< the viewport in its own local space
    Rect contentBounds_; ///< the content in the viewport's local space, at least the viewport's size
    Vec2 velocity_;
    Vec2 pointerStart_;
    Vec2 contentStart_;
    bool dragging_ = false;
    Rect previousView_;
    Rect previousContent_;
    Vec2 previousPosition_;
    bool havePrevious_ = false;
};
