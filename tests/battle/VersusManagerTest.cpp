/*
 * Plays whole versus matches through the real scene and checks what the manager shows, records and
 * reports. A match is opened by choosing a pair and loading the scene; each round then goes from a
 * frozen intro to the fight, to a fallen fighter or the time limit, and after a delay to the next
 * round or the result panel. The helpers walk these stages in that order, with real seconds where
 * the time scale is 0 and game seconds where the fight runs. Sides are counted from 0 in code and
 * from 1 in texts and report keys.
 */
#include "battle/VersusManager.h"
#include "LevelBattleFixture.h"

#include "battle/VersusSetup.h"
#include "engine/core/Json.h"
#include "engine/platform/Report.h"
#include "engine/render/Sprite.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

/// The fight collider of the first part of `man` tagged `tag`.
FightCollider* colliderTagged(const Man& man, std::string_view tag)
{
    // Null covers both a missing part and a part without a collider, so callers assert the result
    // before using it.
    GameObject* part = partTagged(man, tag);
    return part ? part->getComponent<FightCollider>() : nullptr;
}

/// A versus match between characters 1 (player 1) and 3 (player 2), chosen as on the character
/// screen; a stand-in home screen.
class VersusManagerTest : public LevelBattleFixture {
protected:
    static constexpr int FIRST = 1;
    static constexpr int SECOND = 3;

    VersusManagerTest()
    {
        hudName = "VersusHud";
        engine.scenes().registerScene(VersusManager::SCENE_NAME, VersusManager::build);
        // The home scene is an empty builder: leaving a match can then be checked by scene name
        // without setting up the real screen.
        engine.scenes().registerScene(std::string(Constants::Scene::SCENE_HOME), [](Engine&) {});
    }

    /// Chooses the pair and opens the match: round 1's intro is on.
    void openMatch()
    {
        // The order of the choices decides the sides: the first goes to player 1, the second to
        // player 2.
        VersusSetup& setup = VersusSetup::begin(engine);
        setup.choose(FIRST);
        setup.choose(SECOND);
        // An ASSERT in a helper returns from the helper alone; the calling test goes on with the
        // failure recorded.
        ASSERT_TRUE(engine.scenes().loadSceneNow(VersusManager::SCENE_NAME));
        engine.frame(FRAME);
    }
    /// Runs the round's intro out: the fight is on at time scale 1.
    void toFight()
    {
        // Counted in real seconds because the intro holds the time scale at 0, where game time
        // would never get to its end.
        runReal(VersusManager::INTRO_SECONDS + 0.1);
        ASSERT_FLOAT_EQ(Time::timeScale(), 1);
    }
    /// Player `side`'s fighter falls; runs until the round has ended.
    void falls(int side)
    {
        ManPlayer* man = versus().fighter(side);
        ASSERT_NE(man, nullptr);
        // One point more than the health left. The fighter is passed as the source of his own
        // damage, so no blow is credited to the opponent here.
        man->onDamage(*man, man->HP + 1);
        // The round is not closed at the fall itself but RESULT_DELAY game seconds later; the
        // extra 0.05 s steps past that moment.
        runGame(VersusManager::RESULT_DELAY + 0.05);
    }
    /// Runs from a round's end to the next round's fight.
    void nextRound()
    {
        const int round = versus().round();
        // Waits for the round number to change, whatever the length of the banner in between. The
        // guard ends the loop if no next round comes, as after a deciding round, so that a failure
        // does not hang the run.
        for (int guard = 0; versus().round() == round && guard < 100000; ++guard) {
            engine.frame(FRAME);
        }
        toFight();
    }

    [[nodiscard]] VersusManager& versus() const
    {
        auto* m = engine.findObjectOfType<VersusManager>();
        EXPECT_NE(m, nullptr);
        return *m;
    }
    [[nodiscard]] std::string textAt(std::string_view path) const
    {
        const GameObject* o = hud(path);
        const Text* t = o ? o->getComponent<Text>() : nullptr;
        // The marker keeps a missing object or text apart from a text that is there but empty.
        return t ? t->text() : "<none>";
    }
    [[nodiscard]] bool starAt(std::string_view path) const
    {
        const GameObject* o = hud(path);
        // A star counts as won only while its image shows the star sprite; a missing object reads
        // as not won.
        return o && o->getComponent<Image>()->sprite() == Sprite::load("Pictures/star");
    }
    // An absent key yields a null value, so comparing with Json() means that nothing has been
    // reported yet.
    [[nodiscard]] static Json figure(const char* key) { return Report::figures().value(key, Json()); }
};

TEST_F(VersusManagerTest, BothChosenFightersStandAtFullHealthAsTwoPlayersWhoHurtEachOther)
{
    openMatch();
    VersusManager& v = versus();
    EXPECT_EQ(v.round(), 1);
    EXPECT_EQ(textAt("clock/round"), "ROUND 1");
    EXPECT_EQ(textAt("banner"), "ROUND 1");
    EXPECT_FLOAT_EQ(Time::timeScale(), 0) << "frozen while the round's number shows";
    const struct {
        int character;
        std::string_view tag;
        const char* info;
        const char* name;
    } sides[] = {{FIRST, Constants::Tag::TAG_PLAYER_1, "player1Info", "PLAYER 1 · "},
                 {SECOND, Constants::Tag::TAG_PLAYER_2, "player2Info", "PLAYER 2 · "}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ManPlayer* man = v.fighter(i);
        ASSERT_NE(man, nullptr);
        EXPECT_TRUE(man->enabled());
        EXPECT_TRUE(man->gameObject().compareTag(sides[i].tag));
        EXPECT_EQ(man->character->id, sides[i].character);
        EXPECT_FLOAT_EQ(man->HP, VersusManager::ROUND_HP);
        EXPECT_FALSE(man->earnsCoins);
        EXPECT_EQ(textAt(std::string(sides[i].info) + "/name"),
                  sides[i].name + CharacterManager::findCharacterById(sides[i].character).name);
        // Neither avoids the other: the contact rules let each strike the other.
        EXPECT_FALSE(FightCollider::holds(man->attackAvoid, sides[1 - i].tag));
    }
    toFight();
    EXPECT_EQ(textAt("banner"), "FIGHT!");
    EXPECT_EQ(figure("winner"), Json());

    // Flown to opposite corners, both stay in sight: the camera zooms out to the whole arena.
    v.fighter(0)->gameObject().setPosition({-22, -12, 0});
    v.fighter(1)->gameObject().setPosition({22, 12, 0});
    // No frame runs between moving the fighters and this check, so the size must follow from their
    // present positions. 44 units apart in x and 24 in y, they ask for the widest view the manager
    // permits.
    EXPECT_FLOAT_EQ(engine.findObjectOfType<CameraResize>()->targetSize(), VersusManager::MAX_CAMERA_SIZE);
}

TEST_F(VersusManagerTest, BlowsAndDamageAreCountedPerSideAndEarnNoCoins)
{
    openMatch();
    toFight();
    const int coins = Data::getCoins();
    ManPlayer& one = *versus().fighter(0);
    ManPlayer& two = *versus().fighter(1);
    FightCollider* weapon = colliderTagged(one, Constants::Tag::TAG_WEAPON_ATTACK);
    FightCollider* head = colliderTagged(two, Constants::Tag::TAG_HEAD);
    ASSERT_TRUE(weapon && head);
    // Three in a row: part coins and combo coins, were it a solo battle.
    for (int blow = 0; blow < 3; ++blow) {
        // The blow is handed straight to the attacker's handler, without physics, so the number of
        // hits and the colliders involved are exact.
        one.onAttack(two, *head, *weapon, two.gameObject().position());
    }
    // Player 2's own weapon, for the one blow struck in return; the differing counts of 3 and 1
    // would reveal swapped sides.
    FightCollider* back = colliderTagged(two, Constants::Tag::TAG_WEAPON_ATTACK);
    FightCollider* body = colliderTagged(one, Constants::Tag::TAG_BODY);
    ASSERT_TRUE(back && body);
    two.onAttack(one, *body, *back, one.gameObject().position());

    EXPECT_EQ(Data::getCoins(), coins);
    EXPECT_EQ(figure("coins"), 0);
    EXPECT_EQ(figure("blows"), Json({{"player1", 3}, {"player2", 1}}));
    // A blow costs the struck part's rate times the weapon's damage times the victim's own rate.
    // All three hit the head, so the sum is three times one blow, and the victim's health must
    // drop by the same amount.
    const float dealt = 3 * head->damageRate * weapon->attackDamage * two.damageRate;
    EXPECT_NEAR(figure("damage")["player1"].get<float>(), dealt, 1e-4);
    EXPECT_NEAR(figure("damage")["player2"].get<float>(),
                body->damageRate * back->attackDamage * one.damageRate, 1e-4);
    EXPECT_NEAR(two.HP, VersusManager::ROUND_HP - dealt, 1e-3);
    EXPECT_TRUE(hud("combo1")->activeSelf()) << "player 1's combo shows on player 1's side";
}

// Best of three: a round to each, then the third decides; every round starts afresh.
TEST_F(VersusManagerTest, TheFirstToTwoRoundsWinsTheMatch)
{
    openMatch();
    toFight();
    VersusManager& v = versus();
    // When side 1 falls the round goes to side 0, so its first star lights up and the other side's
    // stays dark.
    falls(1);
    EXPECT_EQ(v.wins(0), 1);
    EXPECT_EQ(textAt("banner"), "ROUND 1\nTO PLAYER 1");
    EXPECT_TRUE(starAt("player1Info/wins/win1"));
    EXPECT_FALSE(starAt("player2Info/wins/win1"));

    nextRound();
    EXPECT_EQ(v.round(), 2);
    EXPECT_EQ(textAt("clock/round"), "ROUND 2");
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(v.fighter(i), nullptr);
        // Player 2 fell in round 1 and player 1 did not; both must be back at full health.
        EXPECT_FLOAT_EQ(v.fighter(i)->HP, VersusManager::ROUND_HP) << i;
    }
    falls(0);
    EXPECT_EQ(v.wins(1), 1);
    EXPECT_EQ(textAt("banner"), "ROUND 2\nTO PLAYER 2");
    // One win each leaves the match open. An undecided match is an empty winner, not side 0, which
    // is a valid winner.
    EXPECT_FALSE(v.winner());

    nextRound();
    falls(1);
    // The winner is known as soon as the round closes, while the result panel waits for the banner
    // to run out.
    EXPECT_EQ(v.winner(), 0);
    EXPECT_EQ(textAt("banner"), "PLAYER 1\nWINS THE MATCH") << "the deciding round names the match";
    EXPECT_FALSE(shown("resultPanel")) << "the round's winner shows first";
    runGame(VersusManager::BANNER_SECONDS + 0.05);
    EXPECT_TRUE(shown("resultPanel"));
    EXPECT_EQ(textAt("resultPanel/window/title"), "PLAYER 1 WINS!");
    EXPECT_EQ(textAt("resultPanel/window/name"), CharacterManager::findCharacterById(FIRST).name);
    EXPECT_EQ(textAt("resultPanel/window/score"), "2 - 1");
    EXPECT_TRUE(engine.findObjectOfType<CameraResize>()->gameFinish);
    EXPECT_EQ(v.round(), 3);

    EXPECT_EQ(figure("winner"), "player1");
    EXPECT_EQ(figure("roundWins"), Json({{"player1", 2}, {"player2", 1}}));
    const Json rounds = figure("rounds");
    // One entry per round in order of play, with the side that took it; the fall in round 1 is
    // marked as not decided by time.
    ASSERT_EQ(rounds.size(), 3U);
    EXPECT_EQ(rounds[0]["winner"], "player1");
    EXPECT_EQ(rounds[1]["winner"], "player2");
    EXPECT_EQ(rounds[2]["winner"], "player1");
    EXPECT_EQ(rounds[0]["timeUp"], false);
    EXPECT_EQ(figure("player1Character"), FIRST);
    EXPECT_EQ(figure("player2Character"), SECOND);
}

TEST_F(VersusManagerTest, ADrawOrTheClockDecidesNoMatchByItself)
{
    openMatch();
    toFight();
    VersusManager& v = versus();
    // Both fall within the 2 s: nobody takes the round.
    v.fighter(0)->onDamage(*v.fighter(1), 500);
    // The second fighter falls 1 s after the first, before the delay that began with the first
    // fall is over, so the closing round finds both down.
    runGame(1);
    v.fighter(1)->onDamage(*v.fighter(0), 500);
    runGame(VersusManager::RESULT_DELAY - 1 + 0.05);
    EXPECT_EQ(textAt("banner"), "DRAW");
    EXPECT_EQ(v.wins(0) + v.wins(1), 0);
    ASSERT_EQ(v.rounds().size(), 1U);
    // -1 stands for a round nobody took; 0 and 1 are the sides.
    EXPECT_EQ(v.rounds()[0].winner, -1);

    // The time: the healthier one takes the round.
    nextRound();
    // A small loss for player 1 is enough to make player 2 the healthier one when time runs out.
    v.fighter(0)->onDamage(*v.fighter(1), 10);
    // Stops one second short of the limit: the clock reads 1, and the only round on record is
    // still the draw. The next 1.05 s cross the limit.
    runGame(VersusManager::ROUND_SECONDS - 1);
    EXPECT_EQ(textAt("clock/time"), "1");
    EXPECT_EQ(v.rounds().size(), 1U);
    runGame(1.05);
    ASSERT_EQ(v.rounds().size(), 2U);
    EXPECT_EQ(v.rounds()[1].winner, 1);
    EXPECT_TRUE(v.rounds()[1].timeUp);
    EXPECT_EQ(textAt("banner"), "TIME! ROUND 2\nTO PLAYER 2") << "a drawn round still counts";
    EXPECT_EQ(v.wins(1), 1);
}

// The gold focus arrow beside a panel's focused button keeps clear of the panel's other buttons.
TEST_F(VersusManagerTest, TheFocusArrowKeepsClearOfTheOtherButtons)
{
    constexpr float CLEARANCE = 16; // screen pixels between the arrow and another button
    // Two opposite corners are taken to screen space and sorted again with min and abs, since the
    // conversion may flip an axis and the gaps below need xMin ≤ xMax and yMin ≤ yMax.
    const auto box = [](const GameObject& o) {
        const auto* rect = o.getComponent<RectTransform>();
        const Vec2 a = rect->localPointToScreenPoint(rect->rect().min());
        const Vec2 b = rect->localPointToScreenPoint(rect->rect().max());
        return Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    };
    openMatch();
    toFight();
    tap("pauseButton");
    for (const char* panel : {"pausePanel", "resultPanel"}) {
        SCOPED_TRACE(panel);
        // The pause panel is already open for the first pass. For the second, the match continues
        // and player 1 takes two rounds, since the result panel appears only for a decided match.
        if (std::string_view(panel) == "resultPanel") {
            tap("pausePanel/window/buttons/continue");
            falls(1);
            nextRound();
            falls(1);
            runGame(VersusManager::BANNER_SECONDS + 0.05);
        }
        ASSERT_TRUE(shown(panel));
        EventSystem* events = EventSystem::current(engine);
        ASSERT_NE(events, nullptr);
        const std::vector<GameObject*> buttons = EventSystem::focusable();
        ASSERT_GE(buttons.size(), 2U);
        for (GameObject* focused : buttons) {
            SCOPED_TRACE(focused->name());
            // The marker is looked up beneath the focused button, so focus has to move before the
            // arrow can be measured.
            events->setFocus(focused);
            const GameObject* marker = focused->find("Focus marker");
            ASSERT_NE(marker, nullptr);
            const Rect arrow = box(*marker);
            for (const GameObject* other : buttons) {
                if (other == focused) {
                    continue;
                }
                const Rect b = box(*other);
                // Positive when the boxes are apart on this axis, negative when they overlap. An
                // arrow from 100 to 120 and a button from 140 to 200 give max(20, -100) = 20.
                const float apartX = std::max(b.xMin() - arrow.xMax(), arrow.xMin() - b.xMax());
                const float apartY = std::max(b.yMin() - arrow.yMax(), arrow.yMin() - b.yMax());
                // Clear space on one axis is enough: buttons stacked above each other overlap in
                // x, say -20, and pass if they are 16 or more apart in y.
                EXPECT_GE(std::max(apartX, apartY), CLEARANCE) << other->name();
            }
        }
        // Focus is dropped before the other panel opens, so the next pass does not start from a
        // button of this one.
        events->setFocus(nullptr);
    }
}

TEST_F(VersusManagerTest, ReplayStartsANewMatchWithTheSamePairAndHomeForgetsIt)
{
    openMatch();
    toFight();
    falls(1);
    nextRound();
    falls(1);
    runGame(VersusManager::BANNER_SECONDS + 0.05);
    ASSERT_TRUE(shown("resultPanel"));

    tap("resultPanel/window/buttons/replay");
    engine.frame(FRAME);
    // Looked up again after the reload, because the scene now holds a new manager with its own
    // rounds and wins.
    VersusManager& again = versus();
    EXPECT_EQ(again.round(), 1);
    EXPECT_EQ(again.wins(0), 0);
    EXPECT_TRUE(again.rounds().empty());
    EXPECT_FALSE(again.winner());
    EXPECT_FALSE(shown("resultPanel"));
    EXPECT_FALSE(starAt("player1Info/wins/win1"));
    EXPECT_EQ(again.fighter(0)->character->id, FIRST);
    EXPECT_EQ(again.fighter(1)->character->id, SECOND);
    EXPECT_EQ(figure("winner"), Json()) << "the new match is not decided";

    toFight();
    tap("pauseButton");
    ASSERT_TRUE(shown("pausePanel"));
    tap("pausePanel/window/buttons/home");
    engine.frame(FRAME);
    EXPECT_EQ(engine.scenes().activeSceneName(), Constants::Scene::SCENE_HOME);
    // The match was left from the pause panel at scale 0; the home screen must not inherit the
    // standstill.
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(VersusSetup::find(engine), nullptr) << "the character screen chooses for the solo player again";
}

// The pause panel brings back the scale it found; an intro that ends behind it does not resume.
TEST_F(VersusManagerTest, PauseHoldsTheMatchUntilContinued)
{
    openMatch();
    // Pressed during the intro, when the scale is already 0, so the panel finds a frozen match
    // rather than a running one.
    backKey();
    ASSERT_TRUE(shown("pausePanel"));
    // Real time carries the intro past its end behind the panel. Had that end set the scale to 1,
    // the fight would be running unseen.
    runReal(VersusManager::INTRO_SECONDS + 0.5);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    const double before = engine.gameTime();
    runReal(1);
    EXPECT_DOUBLE_EQ(engine.gameTime(), before);

    backKey();
    EXPECT_FALSE(shown("pausePanel"));
    // The scale found on opening was the intro's 0, but the intro has ended since, so continuing
    // must give 1; bringing back the 0 would leave the match stuck.
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);

    tap("pauseButton");
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    tap("pausePanel/window/buttons/continue");
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

// A pointer drag anywhere steers player 1 through player 1's pad, and only player 1.
TEST_F(VersusManagerTest, APointerDragSteersPlayerOne)
{
    openMatch();
    toFight();
    const Vec2 from{500, 400};
    Input::feedPointer({PointerEvent::Kind::Down, from, 0});
    engine.frame(FRAME);
    // The pointer moves away in steps of 20 pixels, one per frame, to 100 pixels right of where it
    // went down. The resulting direction is close to unit length, hence the bound of 0.9.
    for (int step = 1; step <= 5; ++step) {
        Input::feedPointer({PointerEvent::Kind::Move, from + Vec2{20.0f * static_cast<float>(step), 0}, 0});
        engine.frame(FRAME);
    }
    ManPlayer& one = *versus().fighter(0);
    EXPECT_GT(one.dragDirection.x, 0.9f);
    EXPECT_EQ(versus().fighter(1)->dragDirection, Vec3{});
    Input::feedPointer({PointerEvent::Kind::Up, from + Vec2{100, 0}, 0});
    engine.frame(FRAME);
    // Lifting the pointer must clear the direction, or the fighter would keep flying the way of
    // the last drag.
    EXPECT_EQ(one.dragDirection, Vec3{});
}

// Two keyboard halves: WASD steer player 1, the arrows player 2, each through its own pad; the
// arrows go on steering player 2 while player 1 drags with the mouse.
TEST_F(VersusManagerTest, EachKeyboardHalfSteersItsOwnSide)
{
    openMatch();
    toFight();
    ManPlayer& one = *versus().fighter(0);
    ManPlayer& two = *versus().fighter(1);
    Input::feedSteerKey(SteerKey::D, true);
    engine.frame(FRAME);
    EXPECT_GT(one.dragDirection.x, 0.99f);
    EXPECT_EQ(two.dragDirection, Vec3{});
    // D is let go in the same frame as the arrows go down, so player 1 has to stop while player 2
    // starts.
    Input::feedSteerKey(SteerKey::D, false);
    Input::feedSteerKey(SteerKey::Left, true);
    Input::feedSteerKey(SteerKey::Up, true);
    engine.frame(FRAME);
    EXPECT_EQ(one.dragDirection, Vec3{});
    // Two keys at once give a diagonal of length 1, not √2: (-1, 1) scaled becomes about (-0.707,
    // 0.707).
    EXPECT_NEAR(two.dragDirection.x, -std::sqrt(0.5f), 1e-3);
    EXPECT_NEAR(two.dragDirection.y, std::sqrt(0.5f), 1e-3);

    const Vec2 from{300, 300};
    Input::feedPointer({PointerEvent::Kind::Down, from, 0});
    engine.frame(FRAME);
    for (int step = 1; step <= 5; ++step) {
        // Pointer y grows downwards and the fighter's y upwards, so 100 pixels added to y must
        // come out as a negative direction.
        Input::feedPointer({PointerEvent::Kind::Move, from + Vec2{0, 20.0f * static_cast<float>(step)}, 0});
        engine.frame(FRAME);
    }
    EXPECT_LT(one.dragDirection.y, -0.9f) << "the mouse drags player 1 downwards";
    EXPECT_NEAR(two.dragDirection.x, -std::sqrt(0.5f), 1e-3) << "while the arrows still steer player 2";
    Input::feedPointer({PointerEvent::Kind::Up, from + Vec2{0, 100}, 0});

    // A panel open: the arrows are the focus's, not player 2's.
    tap("pauseButton");
    engine.frame(FRAME);
    EXPECT_EQ(two.dragDirection, Vec3{});
    // Left and Up were fed as pressed and never let go; releasing them here keeps held keys from
    // steering in a later test.
    Input::releaseSteering();
}

// The app leaving the foreground pauses the match; coming back waits for continue; a decided
// match stays on its winner panel.
TEST_F(VersusManagerTest, LosingFocusOpensThePausePanelUntilTheMatchIsDecided)
{
    openMatch();
    toFight();
    engine.setAppPaused(true);
    engine.frame(FRAME);
    // The app is back in front, yet another real second must not set the match going; only the
    // continue button does.
    engine.setAppPaused(false);
    runReal(1);
    EXPECT_TRUE(shown("pausePanel"));
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    tap("pausePanel/window/buttons/continue");
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);

    falls(1);
    nextRound();
    falls(1);
    // Confirms the match is decided before the app is paused again; otherwise the missing pause
    // panel below would prove nothing.
    ASSERT_TRUE(versus().winner());
    engine.setAppPaused(true);
    engine.frame(FRAME);
    engine.setAppPaused(false);
    // Checked before the banner has run out: the decision itself, not the open result panel, keeps
    // the pause panel away.
    EXPECT_FALSE(shown("pausePanel"));
}

// Opened directly (no turns on the character screen), pilots on both sides fight it out.
TEST_F(VersusManagerTest, PilotsOnBothSidesSteerTheirOwnFighter)
{
    // The requests have to stand before the scene is loaded. Player 2's is withdrawn right after
    // loading and the fighter is still expected to steer, so it is read while the scene is built.
    Autopilot::requests().player1 = true;
    Autopilot::requests().player2 = true;
    ASSERT_TRUE(engine.scenes().loadSceneNow(VersusManager::SCENE_NAME));
    Autopilot::requests().player2 = false;
    engine.frame(FRAME);
    toFight();
    runGame(1);
    VersusManager& v = versus();
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(v.fighter(i), nullptr);
        // After a second of fighting, a direction of zero would mean that this side has no pilot.
        EXPECT_NE(v.fighter(i)->dragDirection, Vec3{}) << i;
    }
    // Each flies towards the other.
    EXPECT_GT(v.fighter(0)->dragDirection.x *
                  (v.fighter(1)->gameObject().position().x - v.fighter(0)->gameObject().position().x),
              -1e-3);
    EXPECT_FALSE(shown("dragPad1")) << "no pointer steering for a piloted player 1";
    EXPECT_FALSE(shown("dragPad2"));

    // Real contacts: each side's weapon reaches the other within half a minute.
    for (int guard = 0; guard < 30 * 60 && !(figure("blows")["player1"].get<int>() > 0 &&
                                             figure("blows")["player2"].get<int>() > 0);
         ++guard) {
        // Ends as soon as both sides have landed a blow; the bound of 30 * 60 = 1800 frames turns
        // a fight without contact into a failed check instead of an endless loop.
        engine.frame(FRAME);
    }
    EXPECT_GT(figure("blows")["player1"].get<int>(), 0);
    EXPECT_GT(figure("blows")["player2"].get<int>(), 0);
}

} // namespace
