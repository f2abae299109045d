#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class GameObject;
class PageView;
class RectTransform;
class Template;
class Text;

/// The level selection: the levels as swipeable pages of eight buttons, opened on the page
/// that holds the player's progress, with arrows to turn pages.
///
/// Every page has its place in the scroll view's content from the start, so the view scrolls and
/// pages over all of them; a page's buttons are copied from the template only once the page comes
/// within a page of the view, so a list of a thousand levels opens as fast as one of eight.
class LevelSelectController final : public Component {
public:
    static constexpr int levelsCountInPage = 8;
    /// The hint after the page number while more pages follow.
    static constexpr std::string_view SWIPE_HINT = "Swipe for more levels";

    std::shared_ptr<const Template> pageTemplate; ///< one LevelPage, copied once per page
    Ref<GameObject> pageView;                     ///< the scroll view; gets the PageView
    Ref<RectTransform> levelPageParent;           ///< the scroll view's content: a place per page
    Ref<GameObject> left;                         ///< previous-page arrow
    Ref<GameObject> right;                        ///< next-page arrow
    Ref<Text> pageHint;                           ///< under the pages: which page, and the swipe hint
    Ref<PageView> page;                           ///< added when first enabled
    int pageIndex = 0;                            ///< the page to open on
    int pageCount = 0;

    // Bound to buttons.
    void back();
    void prePage();
    void nextPage();
    /// Shows each arrow only where there is a page to go to, and the page's line under the pages.
    void onPageChanged(int index);
    /// The line under the pages on page `index` (from 0) of `count`: "PAGE 2 / 6", followed by the
    /// swipe hint unless it is the last page; empty when there is no page.
    [[nodiscard]] static std::string pageLine(int index, int count);

    /// Whether page `index` has its buttons yet (pages near the view have).
    [[nodiscard]] bool isPageBuilt(int index) const;

protected:
    void awake() override;
    void start() override;
    /// Builds the pages a drag or glide brings near the view.
    void update() override;

private:
    /// Copies the page template into page `index`'s place; its size.
    Vec2 buildPage(int index);
    /// Builds the pages from `first` to `last` (clamped) not built yet.
    void buildPages(int first, int last);

    std::vector<Ref<RectTransform>> places_; ///< each page's place in the content, in page order
    std::vector<bool> built_;                ///< which places hold their page
    float pageWidth_ = 0;                    ///< canvas units
};
