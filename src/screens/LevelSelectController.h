#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <memory>

class GameObject;
class PageView;
class RectTransform;
class Template;

/// The level selection: the levels as swipeable pages of eight buttons, opened on the page
/// that holds the player's progress, with arrows to turn pages.
class LevelSelectController final : public Component {
public:
    static constexpr int levelsCountInPage = 8;

    std::shared_ptr<const Template> pageTemplate; ///< one LevelPage, copied once per page
    Ref<GameObject> pageView;                     ///< the scroll view; gets the PageView
    Ref<RectTransform> levelPageParent;           ///< the scroll view's content: the pages go here
    Ref<GameObject> left;                         ///< previous-page arrow
    Ref<GameObject> right;                        ///< next-page arrow
    Ref<PageView> page;                           ///< added when first enabled
    int pageIndex = 0;                            ///< the page to open on
    int pageCount = 0;

    // Bound to buttons.
    void back();
    void prePage();
    void nextPage();
    /// Shows each arrow only where there is a page to go to.
    void onPageChanged(int index);

protected:
    void awake() override;
    void start() override;
};
