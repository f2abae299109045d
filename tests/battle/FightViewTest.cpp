#include "battle/FightView.h"
#include "LevelBattleFixture.h"
#include "battle/CameraResize.h"
#include "battle/FighterBounds.h"
#include "battle/HudCover.h"
#include "battle/HudOverlapMeter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/platform/Report.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "fight/Constants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {
constexpr double FRAME = 1.0 / 60;

/// How many of `rules`' fighters show their head touching a visible HUD cover (1280 x 720).
int headsUnderTheHud(const Engine& engine, const Camera& camera, const CameraResize& rules)
{
    std::vector<Rect> hud;
    HudCover::visibleRects(engine, hud);
    int under = 0;
    for (const Ref<GameObject>& fighter : rules.manEntity) {
        const auto head = FighterBounds(*fighter.get()).head();
        const Vec2 at = camera.worldToScreen(head->center, 1280, 720);
        under += HudOverlapMeter::covered(at, head->radius * camera.pixelsPerUnit(720), hud) ? 1 : 0;
    }
    return under;
}

/// A 1280 x 720 screen with a HUD of two covers (the player's top bar at the top left, the clock at
/// the top centre), the battle camera at size 7 over the origin with the countdown over, and two
/// fighters of three drawn parts: the player at the origin and an enemy placed by where its head
/// shows.
struct Stage {
    Stage()
    {
        Screen::setSize(1280, 720);
        engine.createObject("Hud")->addComponent<Canvas>();
        cover("playerInfo", {0, 1}, {36, -26}, {700, 136});
        clock = cover("clock", {0.5f, 1}, {0, -20}, {220, 116});

        GameObject* eye = engine.createObject("Main Camera");
        eye->setTag(Camera::MAIN_CAMERA_TAG);
        eye->setPosition({0, 0, -10});
        camera = eye->addComponent<Camera>();
        camera->orthographicSize = 7;
        rules = eye->addComponent<CameraResize>();
        view = eye->getComponent<FightView>();
        player = fighter("player", Constants::Tag::TAG_PLAYER_1, {0, 0});
        enemy = fighter("enemy", Constants::Tag::TAG_AI, {0, -3});
        rules->manEntity = {player, enemy};
        rules->countDownFinish = true;
    }

    GameObject* cover(const std::string& name, Vec2 anchor, Vec2 at, Vec2 size)
    {
        GameObject* o = engine.createObject(name, engine.find("Hud"));
        auto* rect = o->addComponent<RectTransform>();
        rect->setAnchors(anchor, anchor);
        rect->pivot = anchor;
        rect->anchoredPosition = at;
        rect->sizeDelta = size;
        o->addComponent<HudCover>();
        return o;
    }
    /// A figure 2.25 units tall: its head (0.5 across) 1 unit above the root, torso and legs below.
    GameObject* fighter(const std::string& name, std::string_view tag, Vec2 at)
    {
        GameObject* root = engine.createObject(name);
        root->setTag(std::string(tag));
        root->setPosition({at.x, at.y, 0});
        const auto part = [&](const char* partName, std::string_view partTag, Vec2 local, Vec2 size) {
            GameObject* o = engine.createObject(partName, root);
            o->setTag(std::string(partTag));
            o->setLocalPosition({local.x, local.y, 0});
            o->addComponent<SpriteRenderer>()->size = size;
        };
        part("head", Constants::Tag::TAG_HEAD, {0, 1}, {0.5f, 0.5f});
        part("torso", Constants::Tag::TAG_BODY, {0, 0.3f}, {0.4f, 0.7f});
        part("legs", Constants::Tag::TAG_BODY_ATTACK, {0, -0.5f}, {0.2f, 1});
        return root;
    }
    /// Puts the enemy where its head shows at the screen pixel `at` in the rules' own view (centred
    /// on the player at the origin, size 7, no framing).
    void enemyHeadAt(Vec2 at) const
    {
        const float ppu = 720.0f / 14;
        enemy->setPosition({(at.x - 640) / ppu, (360 - at.y) / ppu - 1, 0});
    }
    void run(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            engine.frame(FRAME);
        }
    }

    Engine engine;
    GameObject* clock = nullptr;
    Camera* camera = nullptr;
    CameraResize* rules = nullptr;
    FightView* view = nullptr;
    GameObject* player = nullptr;
    GameObject* enemy = nullptr;
};

class FightViewTest : public ::testing::Test {
protected:
    FightViewTest() { Log::setQuiet(true); }
    ~FightViewTest() override { Log::setQuiet(false); }
};
} // namespace

// A fight frame counts when a living fighter's head touches a HUD element that shows; the player's
// height is its standing height at the view's scale: 2.25 units at 720 / 14 pixels a unit.
TEST_F(FightViewTest, CountsTheFramesWithAHeadUnderAShownHudElement)
{
    struct Case {
        const char* name;
        Vec2 head; ///< where the enemy's head shows, screen pixels
        bool clockShown;
        bool counted;
    };
    const Case cases[] = {
        {"under the clock", {640, 60}, true, true},
        {"grazing the clock's lower edge", {640, 100}, true, true},
        {"clear below the clock", {640, 110}, true, false},
        {"at the top between the bar and the clock", {530, 60}, true, false},
        {"under the clock while it is hidden", {640, 60}, false, false},
        {"under the top bar", {300, 60}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage;
        stage.view->keepClear = false;
        stage.clock->setActive(c.clockShown);
        stage.enemyHeadAt(c.head);
        stage.run(10);
        EXPECT_EQ(stage.view->meter().fightFrames(), 10);
        EXPECT_EQ(stage.view->meter().coveredFrames(), c.counted ? 10 : 0);
        EXPECT_EQ(Report::figures()["hudOverlapShare"], c.counted ? 1.0 : 0.0);
        EXPECT_NEAR(Report::figures()["fighterHeightPx"].get<double>(), 2.25 * 720 / 14, 0.5);
    }
}

// Only the fight counts: not the countdown, not a decided battle (one side left or the view
// frozen), not a frozen clock.
TEST_F(FightViewTest, CountsOnlyFightFrames)
{
    Stage stage;
    stage.view->keepClear = false;
    stage.enemyHeadAt({640, 60});
    stage.rules->countDownFinish = false;
    stage.run(5);
    EXPECT_EQ(stage.view->meter().fightFrames(), 0);
    EXPECT_FALSE(Report::figures().contains("hudOverlapShare"));

    stage.rules->countDownFinish = true;
    stage.run(5);
    Time::setTimeScale(0);
    stage.run(5);
    Time::setTimeScale(1);
    stage.rules->onGameFinish();
    stage.run(5);
    stage.rules->onGameRelive();
    stage.rules->manEntity = {stage.player};
    stage.run(5);
    EXPECT_EQ(stage.view->meter().fightFrames(), 5);
    EXPECT_EQ(stage.view->meter().coveredFrames(), 5);
    EXPECT_EQ(Report::figures()["hudOverlapShare"], 1.0);
}

// The framing brings a head from under the top bar to below it and stays there, without moving
// the camera the rules set.
TEST_F(FightViewTest, FramingTakesAHeadOutFromUnderTheTopBar)
{
    Stage stage;
    stage.enemyHeadAt({300, 60});
    stage.run(60);
    EXPECT_EQ(headsUnderTheHud(stage.engine, *stage.camera, *stage.rules), 0);
    const Vec2 settled = stage.camera->framingOffset;
    EXPECT_GT(settled.y, 0) << "the view rises, so the fighters show lower";
    stage.run(1);
    EXPECT_NEAR(stage.camera->framingOffset.x, settled.x, 1e-4);
    EXPECT_NEAR(stage.camera->framingOffset.y, settled.y, 1e-4);
    EXPECT_EQ(stage.camera->gameObject().position().xy(), Vec2(0, 0));
    EXPECT_EQ(stage.camera->orthographicSize, 7);
    const Vec2 playerFeet = stage.camera->worldToScreen({0, -1}, 1280, 720);
    EXPECT_LT(playerFeet.y, 720) << "the player's figure stays in the screen";
    EXPECT_EQ(stage.view->meter().coveredFrames(), 0) << "not even on the first frame";
}

// An element fades in FADE_SECONDS while a head lies under it, and with it every graphic it holds;
// it hides what lies under it until half faded, and comes back the same way.
TEST_F(FightViewTest, ACoverFadesWithItsGraphicsAndHidesUntilHalfFaded)
{
    Stage stage;
    auto* frame = stage.clock->addComponent<Image>();
    GameObject* digits = stage.engine.createObject("digits", stage.clock);
    auto* text = digits->addComponent<Image>();
    auto* clock = stage.clock->getComponent<HudCover>();
    constexpr float step = HudCover::FADE_SECONDS / 10;
    int hiding = 0;
    for (int i = 0; i < 10; ++i) {
        clock->fade(true, step);
        hiding += clock->hides() ? 1 : 0;
    }
    EXPECT_FLOAT_EQ(clock->alpha(), HudCover::FADED_ALPHA);
    EXPECT_EQ(hiding, 7) << "hides while at least half opaque";
    EXPECT_FLOAT_EQ(frame->fade(), HudCover::FADED_ALPHA);
    EXPECT_FLOAT_EQ(text->fade(), HudCover::FADED_ALPHA);
    clock->fade(true, 1);
    EXPECT_FLOAT_EQ(clock->alpha(), HudCover::FADED_ALPHA) << "no further than faded";
    clock->fade(false, 1);
    EXPECT_FLOAT_EQ(clock->alpha(), 1);
    EXPECT_FLOAT_EQ(text->fade(), 1);
}

// A head under an element faded out of its way is not counted: the element hides nothing.
TEST_F(FightViewTest, AHeadUnderAFadedElementIsNotCounted)
{
    Stage stage;
    stage.view->keepClear = false; // nothing moves or fades on its own
    stage.enemyHeadAt({640, 60});
    auto* clock = stage.clock->getComponent<HudCover>();
    clock->fade(true, 1);
    stage.run(10);
    EXPECT_EQ(stage.view->meter().coveredFrames(), 0);
    clock->fade(false, 1);
    stage.run(10);
    EXPECT_EQ(stage.view->meter().coveredFrames(), 10);
}

class FightViewLevelTest : public LevelBattleFixture {};

// In a real level battle, an enemy flung up under its own health bar comes out from under it
// quickly, and no head goes under the level HUD's bars, clock or pause button while the two fight on.
TEST_F(FightViewLevelTest, NoHeadStaysUnderTheLevelHud)
{
    startFight(1);
    auto* rules = engine.findObjectOfType<CameraResize>();
    Camera* camera = Camera::main(engine);
    ASSERT_TRUE(rules && camera);
    std::vector<Rect> covers;
    HudCover::visibleRects(engine, covers);
    EXPECT_EQ(covers.size(), 4U) << "both fighters' panels, the clock and the pause button";

    GameObject& enemy = enemies()[0]->gameObject();
    const Vec2 head = FighterBounds(enemy).head()->center;
    const Vec2 under = camera->screenToWorld(centreOf("enemyInfo/bar"), 1280, 720);
    enemy.setPosition(enemy.position() + Vec3{under.x - head.x, under.y - head.y, 0});
    engine.frame(FRAME);
    ASSERT_EQ(headsUnderTheHud(engine, *camera, *rules), 1);
    int framesUnder = 1;
    while (headsUnderTheHud(engine, *camera, *rules) > 0 && framesUnder < 60) {
        engine.frame(FRAME);
        ++framesUnder;
    }
    EXPECT_LE(framesUnder, 20) << "out from under the bar within a third of a second";
    for (int frame = 0; frame < 120; ++frame) {
        engine.frame(FRAME);
        ASSERT_EQ(headsUnderTheHud(engine, *camera, *rules), 0) << "frame " << frame;
    }
}
