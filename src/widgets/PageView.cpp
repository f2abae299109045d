/*
 * Snaps a horizontal scroll view to pages. awake turns the content's children into a list of
 * normalized scroll positions, and the page index used everywhere else is an index into that list,
 * so awake must run first. pageTo jumps, while smoothPageTo and the end of a drag only set a
 * target and restart the timer, leaving update to glide there frame by frame. Page changes go
 * through SetPageIndex, which notifies listeners.
 */
#include "widgets/PageView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <string>

void PageView::awake()
{
    rect = gameObject().getComponent<ScrollRect>();
    ScrollRect* view = rect.get();
    RectTransform* content = view ? view->content.get() : nullptr;
    const auto* own = gameObject().getComponent<RectTransform>();
    if (!content || !own) {
        Log::error("PageView on \"" + gameObject().name() + "\" needs a scroll view with content");
        // Two stops keep the list non-empty, so later index checks and the nearest-page search
        // still work without a scroll view.
        posList = {0, 1};
        currentPageIndex = 0;
        return;
    }
    const float contentWidth = content->size().x;
    const float viewWidth = own->size().x;
    const int pages = static_cast<int>(content->gameObject().children().size());
    posList.push_back(0);
    // A content no wider than the view cannot scroll: its inner pages all sit at the left end.
    const float travel = contentWidth - viewWidth;
    // Scroll position 1 means the content moved by travel, not by its full width. Four pages of
    // 400 in a 400-wide view give travel 1200 and stops 0, 1/3, 2/3 and 1.
    for (int i = 1; i < pages - 1; ++i) {
        posList.push_back(travel > 0 ? std::min(1.0f, viewWidth * static_cast<float>(i) / travel) : 0);
    }
    posList.push_back(1);
    currentPageIndex = 0;
}

bool PageView::inRange(int index, const char* what) const
{
    if (index >= 0 && index < static_cast<int>(posList.size())) {
        return true;
    }
    Log::warning(std::string("PageView: ") + what + " page " + std::to_string(index) +
                 " is outside pages 0.." + std::to_string(static_cast<int>(posList.size()) - 1) +
                 "; staying on page " + std::to_string(currentPageIndex));
    return false;
}

float PageView::position() const
{
    ScrollRect* view = rect.get();
    return view ? view->horizontalNormalizedPosition() : 0;
}

void PageView::setPosition(float value)
{
    if (ScrollRect* view = rect.get()) {
        view->setHorizontalNormalizedPosition(value);
    }
}

void PageView::pageTo(int index)
{
    if (!inRange(index, "pageTo:")) {
        return;
    }
    const float target = posList[static_cast<std::size_t>(index)];
    setPosition(target);
    // Retargets a glide still in progress, which would otherwise pull the view back towards its
    // old page.
    targethorizontal = target;
    SetPageIndex(index);
}

void PageView::smoothPageTo(int index)
{
    if (!inRange(index, "smoothPageTo:")) {
        return;
    }
    stopMove = false;
    startTime = 0;
    targethorizontal = posList[static_cast<std::size_t>(index)];
    // Listeners hear of the new page now, before the glide has moved the view.
    SetPageIndex(index);
}

void PageView::SetPageIndex(int index)
{
    if (index == currentPageIndex) {
        return;
    }
    // Stored before the raise, so a handler that asks for this same page again causes no second
    // notification.
    currentPageIndex = index;
    OnPageChanged.raise(index);
}

void PageView::update()
{
    if (isDrag || stopMove) {
        return;
    }
    startTime += Time::deltaTime();
    const float t = startTime * smooting;
    const float from = position();
    // Interpolates from the current position rather than the starting one, so each frame covers a
    // growing share of what is left. Once t reaches 1 the view lands on the target and the glide
    // stops.
    setPosition(from + (targethorizontal - from) * std::clamp(t, 0.0f, 1.0f));
    if (t >= 1) {
        stopMove = true;
    }
}

bool PageView::handlesPointer(PointerEventType type) const
{
    return type == PointerEventType::BeginDrag || type == PointerEventType::EndDrag;
}

void PageView::onBeginDrag(PointerEventData& /*event*/)
{
    isDrag = true;
    startDragHorizontal = position();
    dragStartTime = Time::realtimeSinceStartup();
}

void PageView::onEndDrag(PointerEventData& /*event*/)
{
    const float now = position();
    const float d = now - startDragHorizontal;
    // A drag begun and ended within one frame has no duration: count it as one frame's worth.
    const double seconds = std::max(Time::realtimeSinceStartup() - dragStartTime, 1.0 / 60);
    const float v = static_cast<float>(d / seconds);
    // Projects the release point further along the drag, by more for a faster one; abs keeps the
    // direction of d. Moving from 0.3 to 0.4 in 0.2 s gives v = 0.5, and with a sensitivity of 4
    // the projection is 0.4 + 0.1 * 2 = 0.6.
    const float projected = std::clamp(now + d * std::abs(sensitivity * v), 0.0f, 1.0f);

    int nearest = 0;
    for (int i = 1; i < static_cast<int>(posList.size()); ++i) {
        // The strict comparison leaves a tie with the lower page.
        if (std::abs(posList[static_cast<std::size_t>(i)] - projected) <
            std::abs(posList[static_cast<std::size_t>(nearest)] - projected)) {
            nearest = i;
        }
    }
    const int c = currentPageIndex;
    // One drag turns at most one page: from page 0, a projection nearest page 2 still goes to page
    // 1.
    const int page = nearest >= c + 2 ? c + 1 : (nearest <= c - 2 ? c - 1 : nearest);

    SetPageIndex(page);
    targethorizontal =
        posList[static_cast<std::size_t>(std::clamp(page, 0, static_cast<int>(posList.size()) - 1))];
    // Restarts the glide even when the page is unchanged, so a short drag slides back to its stop.
    isDrag = false;
    startTime = 0;
    stopMove = false;
}
