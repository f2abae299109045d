/*
 * Lays the levels out as a row of pages and copies a page's buttons in as the view nears it.
 * awake() makes the empty places and the opening page, start() adds the PageView, and from then on
 * update() follows the scroll position while onPageChanged() answers page turns; both go through
 * buildPages(), where built_ keeps a page from being copied twice. places_ and built_ share the
 * page number as their index. With the template or the parent missing, pageWidth_ stays 0 and
 * update() does nothing.
 */
#include "screens/LevelSelectController.h"

#include "battle/ConstantsScene.h"
#include "battle/OneLevelMode.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "fight/SoundManager.h"
#include "monetization/AdsQuilloBest.h"
#include "screens/LevelPage.h"
#include "services/Data.h"
#include "widgets/PageView.h"

#include <algorithm>
#include <cmath>
#include <string>

void LevelSelectController::awake()
{
    const int count = OneLevelMode::getLevelCount();
    // Rounds up, so that a part-filled last page counts: 20 levels give (20 + 7) / 8 = 3 pages.
    pageCount = (count + levelsCountInPage - 1) / levelsCountInPage;
    RectTransform* content = levelPageParent.get();
    if (!pageTemplate || !content) {
        Log::error("level selection: needs a page template and a page parent");
        pageCount = 0;
        return;
    }
    const int unlocked = Data::getUnlockedLevel();
    // Levels count from 0 and progress past the end is held to the last level: with 20 levels and
    // 25 unlocked, 19 / 8 opens page 2.
    pageIndex = std::max(0, std::min(unlocked, count - 1)) / levelsCountInPage;
    // A place per page, in page order; the page opened on tells the places' size.
    places_.clear();
    built_.assign(static_cast<std::size_t>(pageCount), false);
    for (int i = 0; i < pageCount; ++i) {
        GameObject* place = engine().createObject("page " + std::to_string(i + 1), &content->gameObject());
        places_.emplace_back(place->addComponent<RectTransform>());
    }
    // The size is known only from a copy of the template, so the opening page is built before the
    // places get theirs.
    const Vec2 size = buildPage(pageIndex);
    pageWidth_ = size.x;
    for (int i = 0; i < pageCount; ++i) {
        RectTransform* rect = places_[static_cast<std::size_t>(i)].get();
        rect->anchorMin = rect->anchorMax = {0, 0.5f};
        rect->pivot = {0, 0.5f};
        rect->anchoredPosition = {pageWidth_ * static_cast<float>(i), 0};
        rect->sizeDelta = size;
    }
    content->sizeDelta = {pageWidth_ * static_cast<float>(pageCount), content->sizeDelta.value().y};
    buildPages(pageIndex - 1, pageIndex + 1);
}

Vec2 LevelSelectController::buildPage(int index)
{
    // Expects an index within built_ and places_, which buildPages() ensures by clamping.
    built_[static_cast<std::size_t>(index)] = true;
    GameObject* copy = engine().instantiate(*pageTemplate);
    if (auto* levelPage = copy->getComponent<LevelPage>()) {
        // Must be in place before LevelPage::start() runs, which works out its level numbers from
        // it.
        levelPage->pageIndex = index;
    }
    copy->setParent(&places_[static_cast<std::size_t>(index)]->gameObject());
    copy->setLocalScale({1, 1, 1});
    auto* rect = copy->getComponent<RectTransform>();
    if (!rect) {
        return {};
    }
    rect->anchorMin = rect->anchorMax = {0, 0.5f};
    rect->pivot = {0, 0.5f};
    rect->anchoredPosition = {0, 0};
    return rect->sizeDelta;
}

void LevelSelectController::buildPages(int first, int last)
{
    for (int i = std::max(first, 0); i <= std::min(last, pageCount - 1); ++i) {
        if (!built_[static_cast<std::size_t>(i)]) {
            buildPage(i);
        }
    }
}

bool LevelSelectController::isPageBuilt(int index) const
{
    return index >= 0 && index < static_cast<int>(built_.size()) && built_[static_cast<std::size_t>(index)];
}

void LevelSelectController::update()
{
    const RectTransform* content = levelPageParent.get();
    const GameObject* view = pageView.get();
    const RectTransform* viewRect = view ? view->getComponent<RectTransform>() : nullptr;
    if (!content || !viewRect || pageWidth_ <= 0) {
        return;
    }
    // The content's left edge sits anchoredPosition.value().x from the view's: what the view shows, in pages
    // (a thousandth of a page of slack for the rounding of the scroll position), and one more a side.
    constexpr float SLACK = 1e-3f;
    const float shownFrom = -content->anchoredPosition.value().x / pageWidth_;
    const float shownTo = shownFrom + viewRect->size().x / pageWidth_;
    // With page and view both 1500 wide and the content at -3000, the view spans 2 to 3 and pages
    // 1 to 3 are built. Without the slack, an end rounded to 3.0001 would bring in page 4 as well.
    buildPages(static_cast<int>(std::floor(shownFrom + SLACK)) - 1,
               static_cast<int>(std::ceil(shownTo - SLACK)));
}

void LevelSelectController::start()
{
    GameObject* view = pageView.get();
    if (!view) {
        return;
    }
    page = view->addComponent<PageView>();
    const Ref<LevelSelectController> self(this);
    page->OnPageChanged.attach([self](int index) {
        if (LevelSelectController* c = self.get()) {
            c->onPageChanged(index);
        }
    });
    page->pageTo(pageIndex);
    // Called directly as well, so the arrows and the hint are set whether or not pageTo() reports
    // a change.
    onPageChanged(pageIndex);
}

void LevelSelectController::onPageChanged(int index)
{
    // A jump lands on the page before the next frame's update would see it.
    buildPages(index - 1, index + 1);
    if (GameObject* arrow = left.get()) {
        arrow->setActive(index != 0);
    }
    if (GameObject* arrow = right.get()) {
        arrow->setActive(index + 1 != pageCount);
    }
    if (Text* line = pageHint.get()) {
        line->setText(pageLine(index, pageCount));
    }
}

std::string LevelSelectController::pageLine(int index, int count)
{
    if (count <= 0) {
        return {};
    }
    // An index past the ends is shown as the nearest page, so 7 of 6 reads PAGE 6 / 6.
    const int shown = std::clamp(index, 0, count - 1);
    std::string line = "PAGE " + std::to_string(shown + 1) + " / " + std::to_string(count);
    if (shown + 1 < count) {
        line += "   ·   " + std::string(SWIPE_HINT);
    }
    return line;
}

void LevelSelectController::prePage()
{
    if (PageView* view = page.get()) {
        // Relies on onPageChanged() hiding the left arrow on page 0, where this would ask for page
        // -1.
        view->smoothPageTo(view->currentPageIndex - 1);
    }
}

void LevelSelectController::nextPage()
{
    if (PageView* view = page.get()) {
        view->smoothPageTo(view->currentPageIndex + 1);
    }
}

void LevelSelectController::back()
{
    SoundManager::instance().playClick();
    engine().scenes().loadScene(Constants::Scene::SCENE_HOME);
    if (AdsQuilloBest* ads = AdsQuilloBest::Instence()) {
        ads->Showinterstitialplay();
    }
}
