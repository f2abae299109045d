#include "battle/BlowFeedback.h"
#include "battle/CameraResize.h"
#include "battle/HitFlash.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "fight/FightFixture.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Tag = Constants::Tag;
using F = BlowFeedback;

/// A player and two enemies in an empty arena under a main camera with the blow feedback; blows
/// are dealt by calling onAttack directly, so their damage is exactly the parts' product.
class BlowFeedbackTest : public FightFixture {
protected:
    BlowFeedbackTest()
    {
        Screen::setSize(1280, 720);
        GameObject* eye = engine.createObject("Main Camera");
        eye->setTag(Camera::MAIN_CAMERA_TAG);
        eye->setPosition({0, 0, -10});
        camera = eye->addComponent<Camera>();
        camera->orthographicSize = 9;
        feedback = engine.createObject("BlowFeedback")->addComponent<BlowFeedback>();

        player = makePlayer("player", {-3, 0});
        fist = addPart<BodyAttack>(*player, "fist", Tag::TAG_BODY_ATTACK, {.at = {-2, 0}});
        playerTorso = addPart<Body>(*player, "playerTorso", Tag::TAG_BODY, {.at = {-3, 1}});
        enemyA = makeAI("enemyA", {3, 0});
        torsoA = addPart<Body>(*enemyA, "torsoA", Tag::TAG_BODY, {.at = {3, 0}});
        fistA = addPart<BodyAttack>(*enemyA, "fistA", Tag::TAG_BODY_ATTACK, {.at = {2, 0}});
        enemyB = makeAI("enemyB", {3, 6});
        torsoB = addPart<Body>(*enemyB, "torsoB", Tag::TAG_BODY, {.at = {3, 6}});
        startAll();
    }

    /// The player strikes enemy A's torso for `damage` hit points.
    void hitA(float damage)
    {
        fist->attackDamage = damage;
        player->onAttack(*enemyA, *torsoA, *fist, {2.5f, 0, 0});
    }

    /// The largest shake offset over the frames of one shake, checking on the way that nothing
    /// but the shake moves the view.
    float largestShake()
    {
        float most = 0;
        for (int i = 0; i < static_cast<int>(F::SHAKE_TIME * 60) + 2; ++i) {
            runFrames(1);
            most = std::max(most, camera->effectOffset.length());
            EXPECT_EQ(camera->zoom, 1);
        }
        return most;
    }

    [[nodiscard]] std::vector<const HitFlash*> flashes() const
    {
        std::vector<const HitFlash*> all;
        for (const HitFlash* f : engine.componentsOfType<HitFlash>()) {
            all.push_back(f);
        }
        return all;
    }

    Camera* camera;
    BlowFeedback* feedback;
    ManPlayer* player;
    FightCollider* fist;
    FightCollider* playerTorso;
    ManAI* enemyA;
    FightCollider* torsoA;
    FightCollider* fistA;
    ManAI* enemyB;
    FightCollider* torsoB;
};

TEST_F(BlowFeedbackTest, ShakeAndFlashGrowWithTheDamageAndTheShakeDiesAway)
{
    hitA(4);
    ASSERT_EQ(flashes().size(), 1u) << "a graze: one small flash, no ring";
    const float smallFlash = flashes()[0]->endSize;
    const float small = largestShake();
    EXPECT_GT(small, 0);
    EXPECT_EQ(camera->effectOffset, Vec2{}) << "the shake is over after " << F::SHAKE_TIME << " s";
    runFrames(30); // the first flash goes

    hitA(8);
    ASSERT_FALSE(flashes().empty());
    EXPECT_GT(flashes()[0]->endSize, smallFlash);
    const float big = largestShake();
    EXPECT_NEAR(big / small, 2, 1e-3) << "twice the damage, twice the shake";
    EXPECT_EQ(camera->effectOffset, Vec2{});

    // A blow far past the cap shakes no more than the cap.
    hitA(200 / F::SHAKE_PER_DAMAGE);
    EXPECT_LE(largestShake(), F::SHAKE_MAX);
}

TEST_F(BlowFeedbackTest, ScreenShakeSwitchedOffLeavesTheViewStillAtOnce)
{
    Data::saveScreenShakeOn(false);
    hitA(10);
    EXPECT_FALSE(flashes().empty()) << "the flash stays";
    EXPECT_EQ(largestShake(), 0);

    // Switched off in the middle of a shake: the next frame is still.
    Data::saveScreenShakeOn(true);
    runFrames(30);
    hitA(10);
    runFrames(2);
    EXPECT_GT(camera->effectOffset.length(), 0);
    Data::saveScreenShakeOn(false);
    runFrames(1);
    EXPECT_EQ(camera->effectOffset, Vec2{});
}

TEST_F(BlowFeedbackTest, ComboCountPopsUpOverTheStrikerAndFades)
{
    hitA(1);
    runFrames(1);
    EXPECT_EQ(feedback->comboText(*player), nullptr) << "one blow is no combo";
    hitA(1);
    runFrames(1);
    const Text* pop = feedback->comboText(*player);
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->text(), "2 HITS");
    hitA(1);
    runFrames(1);
    ASSERT_EQ(feedback->comboText(*player), pop) << "the count grows in place";
    EXPECT_EQ(pop->text(), "3 HITS");
    EXPECT_TRUE(pop->gameObject().activeInHierarchy());

    // Over the striker's head, not over the struck fighter.
    const Vec2 at = pop->gameObject().getComponent<RectTransform>()->localPointToScreenPoint({});
    const Vec3 head = camera->worldToScreenPoint(playerTorso->gameObject().position());
    const Vec3 struck = camera->worldToScreenPoint(enemyA->gameObject().position());
    EXPECT_NEAR(at.x, head.x, 40);
    EXPECT_LT(at.y, head.y);
    EXPECT_GT(std::abs(at.x - struck.x), 100);

    runFrames(static_cast<int>(F::COMBO_TIME * 60) + 2);
    EXPECT_EQ(feedback->comboText(*player), nullptr) << "gone once it faded";
}

/// Who falls, among which fighters, and whether that decides the battle.
struct FallCase {
    const char* name;
    bool enemiesReturn; ///< the endless run: fallen enemies are replaced
    bool bothEnemies;   ///< enemy B is in the fight too (else it is removed first)
    bool playerFalls;   ///< else enemy A falls
    bool decides;
};

void PrintTo(const FallCase& c, std::ostream* out)
{
    *out << c.name;
}

class BlowFeedbackFallTest : public BlowFeedbackTest, public ::testing::WithParamInterface<FallCase> {};

TEST_P(BlowFeedbackFallTest, OnlyTheFallThatDecidesGetsTheMoment)
{
    const FallCase& c = GetParam();
    feedback->enemiesReturn = c.enemiesReturn;
    if (!c.bothEnemies) {
        engine.destroy(&enemyB->gameObject());
        runFrames(1);
    }
    if (c.playerFalls) {
        player->HP = 1;
        fistA->attackDamage = 5;
        enemyA->onAttack(*player, *playerTorso, *fistA, {-2.5f, 0, 0});
    } else {
        enemyA->HP = 1;
        hitA(5);
    }
    EXPECT_EQ(feedback->inMoment(), c.decides);
    const std::vector<std::string> heard = oneShotNames();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "finishBlow"), c.decides ? 1 : 0);
    float most = 1;
    for (int i = 0; i < static_cast<int>(F::MOMENT_TIME * 60) + 2; ++i) {
        runFrames(1);
        most = std::max(most, camera->zoom);
    }
    EXPECT_EQ(most > 1, c.decides);
    EXPECT_EQ(camera->zoom, 1);
    EXPECT_EQ(camera->effectOffset, Vec2{});
}

INSTANTIATE_TEST_SUITE_P(Falls, BlowFeedbackFallTest,
                         ::testing::Values(FallCase{"TheLastEnemy", false, false, false, true},
                                           FallCase{"AnEnemyWhileAnotherStands", false, true, false, false},
                                           FallCase{"ThePlayer", false, true, true, true},
                                           FallCase{"AnEndlessEnemy", true, false, false, false},
                                           FallCase{"TheEndlessPlayer", true, false, true, true}),
                         [](const ::testing::TestParamInfo<FallCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(BlowFeedbackTest, DecidingZoomKeepsTheSizeSeenInsideTheFramingLimitsAndPushesTowardsTheBlow)
{
    engine.destroy(&enemyB->gameObject());
    runFrames(1);
    enemyA->HP = 1;
    hitA(5);
    const Vec2 towards = Vec2{2.5f, 0} - camera->gameObject().position().xy();
    float most = 1;
    float leaned = 0;
    for (int i = 0; i < static_cast<int>(F::MOMENT_TIME * 60) + 2; ++i) {
        // The framing rules move the size about underneath; whatever it is, the view stays in 7..11.
        camera->orthographicSize = 7 + 4 * static_cast<float>(i % 17) / 16;
        runFrames(1);
        const float seen = camera->viewSize();
        EXPECT_GE(seen, CameraResize::minSize - 1e-4f) << "frame " << i;
        EXPECT_LE(seen, CameraResize::maxSize + 1e-4f) << "frame " << i;
        most = std::max(most, camera->zoom);
        if (i > F::SHAKE_TIME * 60) { // the blow's own shake is over
            const float lean = camera->effectOffset.x * towards.x + camera->effectOffset.y * towards.y;
            EXPECT_GE(lean, 0) << "frame " << i;
            leaned = std::max(leaned, lean);
        }
    }
    EXPECT_GT(leaned, 0) << "the view leans towards the blow";
    EXPECT_GT(most, 1);
    EXPECT_LE(most, F::MOMENT_ZOOM);
    EXPECT_EQ(camera->zoom, 1);
}

/// How long the slow motion of a blow lasts, in game seconds.
struct HoldCase {
    const char* name;
    float enemyHP; ///< the blow deals 5
    double slowFor;
};

void PrintTo(const HoldCase& c, std::ostream* out)
{
    *out << c.name;
}

class BlowFeedbackHoldTest : public BlowFeedbackTest, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(BlowFeedbackHoldTest, SlowMotionLastsItsTimeAndThenEnds)
{
    const HoldCase& c = GetParam();
    engine.destroy(&enemyB->gameObject());
    runFrames(1);
    enemyA->HP = c.enemyHP;
    hitA(5);
    const double from = engine.gameTime();
    while (engine.gameTime() < from + c.slowFor - 0.03) {
        step();
        ASSERT_FLOAT_EQ(engine.timeScale(), 0.4f) << "at " << engine.gameTime() - from;
    }
    step(3);
    EXPECT_FLOAT_EQ(engine.timeScale(), 1);
    step(20);
    EXPECT_FLOAT_EQ(engine.timeScale(), 1) << "and stays";
}

// An ordinary blow keeps the rule's 0.2 game seconds; the deciding one holds longer.
INSTANTIATE_TEST_SUITE_P(Blows, BlowFeedbackHoldTest,
                         ::testing::Values(HoldCase{"Ordinary", 100, 0.2}, HoldCase{"Deciding", 1, F::HOLD}),
                         [](const ::testing::TestParamInfo<HoldCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(BlowFeedbackTest, APauseDuringTheHoldIsLeftAlone)
{
    engine.destroy(&enemyB->gameObject());
    runFrames(1);
    enemyA->HP = 1;
    hitA(5);
    advanceGame(0.3);
    engine.setTimeScale(0);
    runFrames(120);
    EXPECT_EQ(engine.timeScale(), 0) << "paused stays paused";
    engine.setTimeScale(0.4f);
    advanceGame(0.2);
    EXPECT_FLOAT_EQ(engine.timeScale(), 0.4f) << "the hold waited through the pause";
    advanceGame(0.2);
    EXPECT_FLOAT_EQ(engine.timeScale(), 1);
}

} // namespace
