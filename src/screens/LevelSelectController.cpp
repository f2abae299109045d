#include "screens/LevelSelectController.h"

#include "battle/OneLevelMode.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/ui/RectTransform.h"
#include "fight/Constants.h"
#include "fight/SoundManager.h"
#include "monetization/AdsQuilloBest.h"
#include "screens/LevelPage.h"
#include "services/Data.h"
#include "widgets/PageView.h"

#include <algorithm>

void LevelSelectController::awake()
{
    const int count = OneLevelMode::getLevelCount();
    pageCount = (count + levelsCountInPage - 1) / levelsCountInPage;
    RectTransform* content = levelPageParent.get();
    if (!pageTemplate || !content) {
        Log::error("level selection: needs a page template and a page parent");
        pageCount = 0;
        return;
    }
    float width = 0;
    for (int i = 0; i < pageCount; ++i) {
        GameObject* copy = engine().instantiate(*pageTemplate);
        if (auto* levelPage = copy->getComponent<LevelPage>()) {
            levelPage->pageIndex = i;
        }
        copy->setParent(&content->gameObject());
        copy->setLocalScale({1, 1, 1});
        if (auto* rect = copy->getComponent<RectTransform>()) {
            rect->anchorMin = rect->anchorMax = {0, 0.5f};
            rect->pivot = {0, 0.5f};
            rect->anchoredPosition = {width, 0};
            width += rect->sizeDelta.x;
        }
    }
    content->sizeDelta = {width, content->sizeDelta.y};
    const int unlocked = Data::getUnlockedLevel();
    pageIndex = std::max(0, std::min(unlocked, count - 1)) / levelsCountInPage;
}

void LevelSelectController::start()
{
    GameObject* view = pageView.get();
    if (!view) {
        return;
    }
    page = view->addComponent<PageView>();
    const Ref<LevelSelectController> self(this);
    page->OnPageChanged.emplace_back([self](int index) {
        if (LevelSelectController* c = self.get()) {
            c->onPageChanged(index);
        }
    });
    page->pageTo(pageIndex);
    onPageChanged(pageIndex);
}

void LevelSelectController::onPageChanged(int index)
{
    if (GameObject* arrow = left.get()) {
        arrow->setActive(index != 0);
    }
    if (GameObject* arrow = right.get()) {
        arrow->setActive(index + 1 != pageCount);
    }
}

void LevelSelectController::prePage()
{
    if (PageView* view = page.get()) {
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
