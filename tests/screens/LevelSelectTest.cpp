/*
 * Checks the level list: the page it opens on, how tiles show locked and open levels, how arrows
 * and drags turn pages, and how few pages are built at a time. Levels count from 0 and lie eight
 * to a page, so level n sits in slot n % 8 of page n / 8. Tests mostly store the highest unlocked
 * level before opening the scene, then reach tiles through level(), which finds only pages already
 * built. Page turns glide over time, so settle() has to run before a resting position is compared.
 */
#include "MenuFixture.h"
#include "screens/LevelSelectController.h"
#include "widgets/PageView.h"

namespace {

class LevelSelectTest : public MenuFixture {
protected:
    // Looked up on each call, so it follows the scene that is open now; the tests that reopen the
    // scene in a loop depend on this.
    LevelSelectController& screen() const
    {
        auto* c = engine.findObjectOfType<LevelSelectController>();
        EXPECT_NE(c, nullptr);
        return *c;
    }
    PageView& pages() const { return *screen().page; }
    /// The level button `slot` (0..7) of page `page`.
    Level* level(int page, int slot) const
    {
        // Pages are matched by their own index, not by their order among the objects, because they
        // are built as the view nears them. A page that is not built yet gives nullptr, so callers
        // check the result first.
        for (GameObject* o : engine.objects()) {
            if (auto* p = o->getComponent<LevelPage>(); p && p->pageIndex == page) {
                return p->levels[static_cast<std::size_t>(slot)].get();
            }
        }
        return nullptr;
    }
    /// A drag on the page view from `from` to `to` (screen pixels) over `frames` frames.
    void drag(Vec2 from, Vec2 to, int frames)
    {
        // Each event gets its own frame, so `frames` sets the speed: the same distance over fewer
        // frames is a faster swipe. The last move, with i equal to frames, already reaches `to`,
        // so the release adds no distance.
        Input::feedPointer({PointerEvent::Kind::Down, from, 0});
        engine.frame(FRAME);
        for (int i = 1; i <= frames; ++i) {
            Input::feedPointer(
                {PointerEvent::Kind::Move, from + (to - from) * (static_cast<float>(i) / frames), 0});
            engine.frame(FRAME);
        }
        Input::feedPointer({PointerEvent::Kind::Up, to, 0});
        engine.frame(FRAME);
    }
    // Long enough for a page glide to come to rest, which the position checks rely on.
    void settle() { runReal(1.2); }
};

TEST_F(LevelSelectTest, OpensOnThePageOfTheHighestUnlockedLevel)
{
    const int count = OneLevelMode::getLevelCount();
    // Rounds up so that a partly filled last page counts: 9 levels give 16 / 8 = 2 pages.
    const int pageCount = (count + 7) / 8;
    struct Case {
        int unlocked;
        int page;
    };
    // Level 7 fills the last slot of page 0 and level 8 the first of page 1. `count` is one past
    // the last level, the state after winning it, and must still open the last page: with 48
    // levels, 48 / 8 would name page 6 where the last is 5.
    for (const Case c : {Case{0, 0}, Case{7, 0}, Case{8, 1}, Case{count, pageCount - 1}}) {
        SCOPED_TRACE(c.unlocked);
        Data::unlockLevel(c.unlocked);
        open(Constants::Scene::SCENE_LEVEL_SELECT);
        EXPECT_EQ(screen().pageCount, pageCount);
        EXPECT_EQ(pages().currentPageIndex, c.page);
        EXPECT_EQ(visible("prePage"), c.page != 0);
        EXPECT_EQ(visible("nextPage"), c.page + 1 != pageCount);
    }
    // After the last level is won, every level of the last page is open; its spare slots are hidden.
    const int last = pageCount - 1;
    for (int slot = 0; slot < 8; ++slot) {
        // This can run past the last level. With 45 levels, page 5 holds levels 40 to 44 and its
        // slots 5 to 7 must be hidden.
        const int shownLevel = last * 8 + slot;
        Level* l = level(last, slot);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->btn->gameObject().activeInHierarchy(), shownLevel < count) << slot;
        if (shownLevel < count) {
            EXPECT_FALSE(l->lockImg->gameObject().activeInHierarchy());
        }
    }
}

TEST_F(LevelSelectTest, AFreshPlayerHasOnlyLevelOneOpen)
{
    open(Constants::Scene::SCENE_LEVEL_SELECT);
    for (int slot = 0; slot < 8; ++slot) {
        Level* l = level(0, slot);
        ASSERT_NE(l, nullptr);
        // Labels count from 1 while slots count from 0, so slot 0 reads as level 1.
        EXPECT_EQ(l->txt->text(), std::string(Level::LABEL_PREFIX) + std::to_string(slot + 1));
        EXPECT_EQ(l->lockImg->gameObject().activeInHierarchy(), slot != 0) << slot;
        EXPECT_EQ(l->starObj->activeInHierarchy(), slot == 0) << slot;
    }
}

TEST_F(LevelSelectTest, LockedTilesTakeMutedColoursAndOpenOnesKeepTheTemplates)
{
    Data::unlockLevel(2);
    open(Constants::Scene::SCENE_LEVEL_SELECT);
    const Level* first = level(0, 0);
    ASSERT_NE(first, nullptr);
    // The first tile is open, so it supplies the open colours for the comparisons below. The two
    // inequalities make sure that open and locked tiles can be told apart at all.
    const Color tile = first->btn->color();
    const Color number = first->txt->color();
    EXPECT_NE(tile, first->lockColor);
    EXPECT_NE(number, first->lockTextColor);
    for (int slot = 0; slot < 8; ++slot) {
        SCOPED_TRACE(slot);
        const Level* l = level(0, slot);
        ASSERT_NE(l, nullptr);
        // The stored level is itself open, so a value of 2 opens three tiles, slots 0 to 2.
        const bool open = slot <= 2;
        EXPECT_EQ(l->btn->color(), open ? tile : l->lockColor);
        EXPECT_EQ(l->txt->color(), open ? number : l->lockTextColor);
        EXPECT_EQ(l->btn->sprite(), open ? l->unlockSp : l->lockSp);
        EXPECT_EQ(l->lockImg->gameObject().activeInHierarchy(), !open);
    }
    // Unlocked while shown, a tile takes the template's colours back, not the locked ones.
    Level* later = level(0, 5);
    // Slot 5 was locked when the page was built, so this shows that applying the muted colours did
    // not lose the open ones.
    later->setValue(0, true, 5);
    EXPECT_EQ(later->btn->color(), tile);
    EXPECT_EQ(later->txt->color(), number);
    EXPECT_FALSE(later->lockImg->gameObject().activeInHierarchy());
}

TEST_F(LevelSelectTest, TheLineUnderThePagesNamesThePageAndHintsAtMoreUntilTheLast)
{
    const std::string more = "   ·   " + std::string(LevelSelectController::SWIPE_HINT);
    struct Case {
        int index;
        int count;
        std::string line;
    };
    // Indices outside the range are clamped: 9 of 6 reads as page 6 and -1 as page 1. A single
    // page is already the last, so it has no hint, and a count of 0 gives an empty line.
    for (const Case& c : {Case{0, 6, "PAGE 1 / 6" + more}, Case{4, 6, "PAGE 5 / 6" + more},
                          Case{5, 6, "PAGE 6 / 6"}, Case{9, 6, "PAGE 6 / 6"},
                          Case{-1, 6, "PAGE 1 / 6" + more}, Case{0, 1, "PAGE 1 / 1"}, Case{0, 0, ""}}) {
        EXPECT_EQ(LevelSelectController::pageLine(c.index, c.count), c.line) << c.index << " of " << c.count;
    }

    open(Constants::Scene::SCENE_LEVEL_SELECT);
    const int count = screen().pageCount;
    // Page 2 must not be the last page, or its line would carry no hint.
    ASSERT_GT(count, 2);
    const Text* line = screen().pageHint.get();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), "PAGE 1 / " + std::to_string(count) + more);
    press("nextPage");
    settle();
    EXPECT_EQ(line->text(), "PAGE 2 / " + std::to_string(count) + more) << "the line follows the arrows";
    // pageTo moves without a glide, so the line can be read at once.
    pages().pageTo(count - 1);
    EXPECT_EQ(line->text(), "PAGE " + std::to_string(count) + " / " + std::to_string(count))
        << "the last page promises no more";
    press("prePage");
    settle();
    EXPECT_EQ(line->text(), "PAGE " + std::to_string(count - 1) + " / " + std::to_string(count) + more);
}

TEST_F(LevelSelectTest, PipsLightTheStarsWonWithinTheRow)
{
    open(Constants::Scene::SCENE_LEVEL_SELECT);
    auto* pips = level(0, 0)->starObj->getComponent<PropertyValue>();
    ASSERT_EQ(pips->values.size(), 3u);
    // Counts outside 0 to 3 are clamped: -2 lights no pip and 9 lights all three.
    for (const auto& [stars, lit] :
         std::vector<std::pair<int, int>>{{-2, 0}, {0, 0}, {2, 2}, {3, 3}, {9, 3}}) {
        pips->setValue(stars);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(pips->values[static_cast<std::size_t>(i)]->sprite(),
                      i < lit ? pips->valueSp : pips->bgSp)
                << stars << " stars, pip " << i;
        }
    }
}

TEST_F(LevelSelectTest, ALockedLevelIgnoresTapsAndAnOpenOneStartsIt)
{
    // Slot 4 is then the last open tile and slot 5 the first locked one, so the two presses test
    // both sides of the boundary.
    Data::unlockLevel(4);
    Data::setUserGuideFinish();
    open(Constants::Scene::SCENE_LEVEL_SELECT);
    press("slot5"); // level 6, locked
    EXPECT_EQ(sceneAfterFrame(), Constants::Scene::SCENE_LEVEL_SELECT);
    EXPECT_EQ(Data::getLevelCurrent(), 0);
    press("slot4"); // level 5
    EXPECT_EQ(sceneAfterFrame(), OneLevelMode::getSceneName());
    EXPECT_EQ(Data::getLevelCurrent(), 4);
}

TEST_F(LevelSelectTest, ArrowsGlideOnePageAndStopAtTheEnds)
{
    open(Constants::Scene::SCENE_LEVEL_SELECT);
    press("nextPage");
    // The index changes on the press itself, ahead of the glide; the scroll position is compared
    // only once the glide has ended.
    EXPECT_EQ(pages().currentPageIndex, 1);
    settle();
    EXPECT_NEAR(screen().page->rect->horizontalNormalizedPosition(), pages().posList[1], 1e-4);
    EXPECT_TRUE(visible("prePage"));
    press("prePage");
    settle();
    EXPECT_EQ(pages().currentPageIndex, 0);
    EXPECT_FALSE(visible("prePage"));

    // Capturing starts after the ordinary page turns, so the single warning expected below belongs
    // to the step past the last page, which must leave the index where it was.
    LogCapture log;
    const int last = static_cast<int>(pages().posList.size()) - 1;
    pages().pageTo(last);
    pages().smoothPageTo(last + 1);
    EXPECT_EQ(pages().currentPageIndex, last);
    EXPECT_FALSE(visible("nextPage"));
    ASSERT_EQ(log.of(Log::Level::Warning).size(), 1u);
}

TEST_F(LevelSelectTest, AFlingMovesOnePageAndASlowShortDragStays)
{
    open(Constants::Scene::SCENE_LEVEL_SELECT);
    const Vec2 middle =
        object("pageView")
            ->getComponent<RectTransform>()
            ->localPointToScreenPoint(object("pageView")->getComponent<RectTransform>()->rect().center());
    drag(middle + Vec2{400, 0}, middle - Vec2{500, 0}, 4);
    EXPECT_EQ(pages().currentPageIndex, 1) << "a fast swipe across many pages moves one";
    settle();
    // One pixel a frame is too slow for a fling, and 60 pixels is too short to bring the next page
    // nearest.
    drag(middle, middle - Vec2{60, 0}, 60);
    settle();
    EXPECT_EQ(pages().currentPageIndex, 1) << "a slow drag ending nearest the page stays";
    EXPECT_NEAR(screen().page->rect->horizontalNormalizedPosition(), pages().posList[1], 1e-3);
}

// A level file of a hundred thousand lines plays its first MAX_LEVELS; the list opens with only the
// pages in and beside the view built, wherever it opens, and builds the others as the view nears them.
TEST_F(LevelSelectTest, TheMostLevelsOpenWithOnlyThePagesNearTheViewBuilt)
{
    std::string text;
    // The text holds more levels than the limit, so parsing has to cut the list at MAX_LEVELS.
    for (int n = 0; n < 100'000; ++n) {
        text += R"({"aiConfig":[{"hp":10,"bs":1}],"playerConfig":{"dr":1,"hp":100,"bs":1}})"
                "\n";
    }
    OneLevelMode::useLevels(OneLevelMode::parseLevels(text, "many levels"));
    const int count = OneLevelMode::getLevelCount();
    ASSERT_EQ(count, static_cast<int>(OneLevelMode::MAX_LEVELS));
    const int pageCount = (count + 7) / 8;
    const auto builtPages = [&] {
        int built = 0;
        for (GameObject* o : engine.objects()) {
            built += o->getComponent<LevelPage>() != nullptr ? 1 : 0;
        }
        return built;
    };
    struct Case {
        int unlocked;
        int page;
    };
    // Opens at the start, the middle and the end of the list. The last case has no page two
    // further on, so it skips the paging steps below.
    for (const Case c : {Case{0, 0}, Case{count / 2, count / 2 / 8}, Case{count, pageCount - 1}}) {
        SCOPED_TRACE(c.unlocked);
        Data::unlockLevel(c.unlocked);
        open(Constants::Scene::SCENE_LEVEL_SELECT);
        EXPECT_EQ(screen().pageCount, pageCount);
        ASSERT_EQ(pages().posList.size(), static_cast<std::size_t>(pageCount));
        EXPECT_EQ(pages().currentPageIndex, c.page);
        // At most the page in view and one neighbour on each side.
        EXPECT_LE(builtPages(), 3);
        ASSERT_NE(level(c.page, 0), nullptr);
        EXPECT_EQ(level(c.page, 0)->txt->text(),
                  std::string(Level::LABEL_PREFIX) + std::to_string(c.page * 8 + 1));
        // Two pages on: the view glides past the next page to the one after, built on the way.
        if (c.page + 2 < pageCount) {
            EXPECT_FALSE(screen().isPageBuilt(c.page + 2));
            press("nextPage");
            settle();
            press("nextPage");
            settle();
            EXPECT_EQ(pages().currentPageIndex, c.page + 2);
            ASSERT_NE(level(c.page + 2, 7), nullptr);
            // Slot 7 of the page two further on is level (c.page + 2) * 8 + 7 counted from 0, so
            // its label is c.page * 8 + 24; starting from page 0 that is 24.
            EXPECT_EQ(level(c.page + 2, 7)->txt->text(),
                      std::string(Level::LABEL_PREFIX) + std::to_string(c.page * 8 + 24));
            // After two steps the pages from one before the start to three after it may exist,
            // which makes five.
            EXPECT_LE(builtPages(), 5);
        }
    }
}

TEST_F(LevelSelectTest, BackAndTheBackKeyGoHome)
{
    for (const bool key : {false, true}) {
        open(Constants::Scene::SCENE_LEVEL_SELECT);
        if (key) {
            backKey();
        } else {
            press("back");
        }
        EXPECT_EQ(sceneAfterFrame(), Constants::Scene::SCENE_HOME);
    }
}

} // namespace
