#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Signal.h"
#include "engine/ui/PointerHandler.h"

#include <vector>

class ScrollRect;

/// Turns a horizontal scroll view whose content holds one child per page into a paged view: a
/// drag ends by gliding to a page at most one away from the current one, and `pageTo` /
/// `smoothPageTo` jump or glide to a page. Add it to the scroll view's object after its pages
/// are in place: it measures them when it is created.
class PageView final : public Component, public PointerHandler {
public:
    Ref<ScrollRect> rect;       ///< the scroll view on the same object
    std::vector<float> posList; ///< normalized scroll position of each page (0 left end, 1 right end)
    int currentPageIndex = -1;  ///< the current page; 0 once set up
    /// Raised with the new page whenever the current page changes.
    Signal<int> OnPageChanged;
    float targethorizontal = 0; ///< scroll position being glided to
    bool isDrag = false;
    bool stopMove = true;          ///< no glide is in progress
    float smooting = 1.0f;         ///< glide speed: a glide lasts 1 / smooting game seconds
    float sensitivity = 20.0f;     ///< how far a fling is projected
    float startTime = 0;           ///< game seconds into the current glide
    float startDragHorizontal = 0; ///< scroll position when the drag began
    double dragStartTime = 0;      ///< real seconds since start when the drag began

    /// Jumps to page `index`; out of range: a warning and no change.
    void pageTo(int index);
    /// Glides to page `index` over the next frames; out of range: a warning and no change.
    void smoothPageTo(int index);
    /// Makes `index` the current page, telling the listeners if it changed.
    void SetPageIndex(int index);

    /// Takes the beginning and end of drags (the scroll view moves the content in between).
    [[nodiscard]] bool handlesPointer(PointerEventType type) const override;
    void onBeginDrag(PointerEventData& event) override;
    void onEndDrag(PointerEventData& event) override;

protected:
    void awake() override;
    void update() override;

private:
    [[nodiscard]] bool inRange(int index, const char* what) const;
    [[nodiscard]] float position() const;
    void setPosition(float value);
};
