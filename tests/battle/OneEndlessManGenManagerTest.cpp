/*
 * Checks how fighters enter an endless run: the starting pair, then each enemy's hit points,
 * place, colours and targets, and the replacements that a kill brings. `genAI` makes one enemy at
 * a given point and raises `AIGenCount`, `genAIPos` picks a point clear of the others, and
 * `genAIDelay` decides from `AIKilledCount` whether one or two enemies come. Tests write these
 * counters directly to reach late stages of a run without playing up to them. Those in which game
 * time passes begin with `startEndlessFight`.
 */
#include "../LogCapture.h"
#include "EndlessBattleFixture.h"

#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "services/CharacterManager.h"

#include <algorithm>

namespace {

/// Whether every sprite of the fighter draws with `material`.
bool drawsWith(const Man& man, const std::shared_ptr<Material>& material)
{
    // Walks the fighter's whole object tree with a stack of its own, the root included.
    std::vector<const GameObject*> open{&man.gameObject()};
    bool any = false;
    while (!open.empty()) {
        const GameObject* o = open.back();
        open.pop_back();
        if (const auto* sprite = o->getComponent<SpriteRenderer>()) {
            any = true;
            // Compares the material object itself, so an equal-looking copy does not count. One
            // differing sprite is enough for false.
            if (sprite->sharedMaterial() != material) {
                return false;
            }
        }
        open.insert(open.end(), o->children().begin(), o->children().end());
    }
    // A fighter without sprites gives false, so a broken template cannot pass as recoloured.
    return any;
}

// Compares by identity: another fighter of the same character is not a match.
bool targets(const ManAI& ai, const GameObject& fighter)
{
    return std::any_of(ai.players.begin(), ai.players.end(),
                       [&](const Ref<GameObject>& p) { return p.get() == &fighter; });
}

class OneEndlessManGenManagerTest : public EndlessBattleFixture {
protected:
    /// The living enemies, in spawn order.
    [[nodiscard]] std::vector<ManAI*> living() const
    {
        std::vector<ManAI*> alive = enemies();
        // `enemies()` also returns fighters that have died but are still on the stage; they are
        // dropped here.
        std::erase_if(alive, [](const ManAI* ai) { return !ai->isAlive(); });
        return alive;
    }
};

TEST_F(OneEndlessManGenManagerTest, RunStartsWithThePlayerAndOneWeakEnemy)
{
    startRun();
    OneEndlessManGenManager& g = gen();
    ManPlayer& p = player();
    const Character& playerCharacter = CharacterManager::findCharacterById(Data::getCharacterPlayer1());
    EXPECT_EQ(p.character, &playerCharacter);
    EXPECT_TRUE(p.gameObject().compareTag(Constants::Tag::TAG_PLAYER_1));
    // A fighter carries both the player and the computer component, and its role shows in which
    // one is enabled. The enemy below is the mirror image.
    EXPECT_FALSE(p.gameObject().getComponent<ManAI>()->enabled());
    EXPECT_EQ(p.gameObject().position(), OneEndlessManGenManager::PLAYER_POS);
    EXPECT_FLOAT_EQ(p.HP, p.HP_BASE); // the template's own hit points
    EXPECT_EQ(p.HPSlider.get(), g.HPSliderPlayer.get());
    EXPECT_FLOAT_EQ(g.HPSliderPlayer->fillAmount(), 1);
    EXPECT_EQ(p.comboTip.get(), g.comboTip.get());
    EXPECT_EQ(g.namePlayer->text(), playerCharacter.name);
    EXPECT_EQ(g.headPlayer->sprite(), Sprite::load(playerCharacter.head));

    const std::vector<ManAI*> ai = enemies();
    ASSERT_EQ(ai.size(), 1u);
    EXPECT_EQ(ai[0]->gameObject().position(), OneEndlessManGenManager::FIRST_AI_POS);
    EXPECT_FLOAT_EQ(ai[0]->HP, 10);
    EXPECT_FLOAT_EQ(ai[0]->HP_BASE, 10);
    EXPECT_TRUE(ai[0]->gameObject().compareTag(Constants::Tag::TAG_AI));
    EXPECT_FALSE(ai[0]->gameObject().getComponent<ManPlayer>()->enabled());
    EXPECT_TRUE(targets(*ai[0], p.gameObject()));
    // Enemies carry their own tag among those they avoid attacking.
    EXPECT_NE(std::find(ai[0]->attackAvoid.begin(), ai[0]->attackAvoid.end(), Constants::Tag::TAG_AI),
              ai[0]->attackAvoid.end());
    EXPECT_EQ(g.allMan.size(), 2u);
    EXPECT_EQ(g.AIGenCount, 1);
    // The enemy health bar stays hidden until an enemy is struck.
    EXPECT_FALSE(g.HPSliderAIObj->activeSelf());
    EXPECT_TRUE(errors.empty());
}

TEST_F(OneEndlessManGenManagerTest, EachEnemyHasFourMoreHitPointsUpToTheCap)
{
    startRun();
    OneEndlessManGenManager& g = gen();
    // Hit points are 10 + 4 for each enemy made before, at most 100: after 22 enemies 10 + 88 =
    // 98, after 23 the sum of 102 is cut to 100.
    const std::pair<int, float> cases[] = {{0, 10}, {1, 14}, {4, 26}, {22, 98}, {23, 100}, {60, 100}};
    for (const auto& [made, hp] : cases) {
        SCOPED_TRACE(made);
        g.AIGenCount = made;
        GameObject* root = g.genAI({0, 5, 0});
        ASSERT_NE(root, nullptr);
        const auto* ai = root->getComponent<ManAI>();
        EXPECT_FLOAT_EQ(ai->HP, hp);
        EXPECT_FLOAT_EQ(ai->HP_BASE, hp);
        EXPECT_EQ(g.AIGenCount, made + 1);
    }
}

// The stage holds one enemy when the kill comes, so those living afterwards are just the
// replacements. From 6 kills the next is the 7th and brings two. From 19 the 20th also brings two,
// not three, because the earlier milestone was skipped by setting the counter.
TEST_F(OneEndlessManGenManagerTest, AKillIsReplacedOneSecondLaterAndMilestonesBringOneMore)
{
    struct Case {
        int killsBefore;
        std::size_t livingAfter;
    };
    // One enemy at a time, two from the 7th kill, three from the 20th.
    const Case cases[] = {{0, 1}, {5, 1}, {6, 2}, {7, 1}, {19, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.killsBefore);
        startEndlessFight();
        OneEndlessManGenManager& g = gen();
        g.AIKilledCount = c.killsBefore;
        kill(*living().front());
        EXPECT_EQ(g.AIKilledCount, c.killsBefore + 1);
        // Brackets the one-second delay: nobody at 0.9 s, the replacements there by 1.1 s.
        runGame(0.9);
        EXPECT_TRUE(living().empty());
        runGame(0.2);
        EXPECT_EQ(living().size(), c.livingAfter);
        // The run's first enemy plus the replacements, so 1 + 2 = 3 at a milestone.
        EXPECT_EQ(g.AIGenCount, 1 + static_cast<int>(c.livingAfter));
    }
}

TEST_F(OneEndlessManGenManagerTest, TwoKillsWithinASecondBothSeeTheLaterCount)
{
    startEndlessFight();
    OneEndlessManGenManager& g = gen();
    g.genAI({0, 5, 0});
    // The two kills below become the 6th and the 7th.
    g.AIKilledCount = 5;
    kill(*living()[0]);
    runGame(0.5);
    // Index 0 is now the other enemy, since `living()` leaves out the one just killed.
    kill(*living()[0]);
    // The replacements fall due 1 s and 1.5 s after the first kill, and this wait ends at 1.7 s.
    // Had the count been taken at the moment of each kill, the first would bring one enemy and the
    // total would be 3, not 4.
    runGame(1.2);
    // Both replacements ran at 7 kills: each brought one more.
    EXPECT_EQ(living().size(), 4u);
}

TEST_F(OneEndlessManGenManagerTest, SpawnPointsKeepClearOfEveryLivingFighter)
{
    startRun();
    OneEndlessManGenManager& g = gen();
    // Player and enemy stand on two opposite corners of the four spawn points, which leaves just
    // the other two free.
    player().gameObject().setPosition({0, 0, 0});
    enemies()[0]->gameObject().setPosition({-10, -5, 0});
    // Either free point may be chosen, so many draws are needed to show that a taken one does not
    // turn up.
    for (int i = 0; i < 100; ++i) {
        const Vec3 p = g.genAIPos();
        EXPECT_TRUE(p == Vec3(-10, 0, 0) || p == Vec3(0, -5, 0)) << p.x << ", " << p.y;
    }

    // The second enemy of a milestone keeps clear of the first, made just before it.
    g.AIKilledCount = g.AIGenStep1;
    const std::size_t before = g.allMan.size();
    // Called directly, without the wait after a kill. New fighters are appended to `allMan`, so
    // the pair sits at `before` and `before + 1`.
    g.genAIDelay();
    ASSERT_EQ(g.allMan.size(), before + 2);
    const Vec3 first = g.allMan[before]->position();
    const Vec3 second = g.allMan[before + 1]->position();
    EXPECT_GE((first - second).length(), OneEndlessManGenManager::SPAWN_CLEARANCE);
}

TEST_F(OneEndlessManGenManagerTest, WhenEveryPointIsTakenTheRoomiestOneIsUsedAndLoggedOnce)
{
    startRun();
    OneEndlessManGenManager& g = gen();
    // Together with the two enemies added below, this puts a fighter on or close to each of the
    // four spawn points.
    player().gameObject().setPosition({0, 0.5f, 0});
    enemies()[0]->gameObject().setPosition({-10, 0, 0});
    g.genAI({0, -5, 0});
    g.genAI({-10, -4, 0});
    // Opened after the setup, so it holds just what the two searches log.
    LogCapture log;
    // Nearest fighters: 0.5 from (0, 0), 0 from (-10, 0) and (0, -5), 1 from (-10, -5).
    EXPECT_EQ(g.genAIPos(), Vec3(-10, -5, 0));
    EXPECT_EQ(g.genAIPos(), Vec3(-10, -5, 0));
    const std::vector<std::string> lines = log.of(Log::Level::Info);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("spawn point"), std::string::npos) << lines[0];
}

TEST_F(OneEndlessManGenManagerTest, AKillHealsThePlayerUpToFullHealth)
{
    // Hit points missing before the kill, and those the kill gives back.
    const std::pair<float, float> cases[] = {{50, 5}, {2, 2}};
    for (const auto& [missing, gained] : cases) {
        SCOPED_TRACE(missing);
        startEndlessFight();
        ManPlayer& p = player();
        p.HP = p.HP_BASE - missing;
        const float before = p.HP;
        kill(*living().front());
        EXPECT_FLOAT_EQ(p.HP, before + gained);
        // No frame has run since the kill, so the bar must follow the healing at once.
        EXPECT_FLOAT_EQ(gen().HPSliderPlayer->fillAmount(), p.HP / p.HP_BASE);
    }
}

TEST_F(OneEndlessManGenManagerTest, EnemiesMadeWhileThePlayerIsDownTurnOnTheRevivedPlayer)
{
    startEndlessFight();
    OneEndlessManGenManager& g = gen();
    // One enemy from before the fall and one made during it: the revival has to give both the new
    // fighter as a target.
    ManAI& standing = *living().front();
    kill(player());
    EXPECT_TRUE(g.playerDie);
    auto* newcomer = g.genAI({0, 5, 0})->getComponent<ManAI>();
    // With the player down there is nobody to aim at, so the list starts empty.
    EXPECT_TRUE(newcomer->players.empty());

    // Waits until the result panel is due, as the offer is answered from there.
    runGame(OneEndlessGameManager::RESULT_DELAY + 0.1);
    offer().onReliveComplete(VideoTimeLimit::RELIVE_FROM);
    EXPECT_FALSE(g.playerDie);
    GameObject& revived = player().gameObject();
    EXPECT_TRUE(player().isAlive());
    EXPECT_TRUE(targets(*newcomer, revived));
    EXPECT_TRUE(targets(standing, revived));
    EXPECT_NE(std::find_if(g.allMan.begin(), g.allMan.end(),
                           [&](const Ref<GameObject>& o) { return o.get() == &revived; }),
              g.allMan.end());
}

TEST_F(OneEndlessManGenManagerTest, OnlyAnEnemyOfThePlayersOwnCharacterIsRecoloured)
{
    startRun();
    OneEndlessManGenManager& g = gen();
    const Character& mine = *player().character;
    bool sawSame = false;
    bool sawOther = false;
    // The character of a new enemy varies, so enemies are made until both kinds have been seen.
    // The limit of 40 ends the loop, and the checks after it fail if one kind never came.
    for (int i = 0; i < 40 && !(sawSame && sawOther); ++i) {
        auto* ai = g.genAI({0, 5, 0})->getComponent<ManAI>();
        const bool same = ai->character->id == mine.id;
        (same ? sawSame : sawOther) = true;
        EXPECT_EQ(drawsWith(*ai, g.material1), same) << ai->character->name;
    }
    EXPECT_TRUE(sawSame);
    EXPECT_TRUE(sawOther);
}

TEST_F(OneEndlessManGenManagerTest, ALookAlikeThatArrivesWhileThePlayerIsDownStaysRecolouredAfterTheRevival)
{
    startEndlessFight();
    OneEndlessManGenManager& g = gen();
    // Copied before the fall, because the fighter that holds it will be gone.
    const int mine = player().character->id;
    playerFalls();
    // The fallen fighter is gone from the stage; its character is not.
    ASSERT_EQ(g.manPlayer.get(), nullptr);
    ManAI* lookAlike = nullptr;
    for (int i = 0; i < 40 && !lookAlike; ++i) {
        auto* ai = g.genAI({0, 5, 0})->getComponent<ManAI>();
        if (ai->character->id == mine) {
            lookAlike = ai;
        } else {
            engine.destroy(&ai->gameObject());
        }
    }
    ASSERT_NE(lookAlike, nullptr);
    EXPECT_TRUE(drawsWith(*lookAlike, g.material1));

    offer().onReliveComplete(VideoTimeLimit::RELIVE_FROM);
    ASSERT_EQ(player().character->id, mine);
    // Lets some frames pass after the revival, so that a colour change made in them would show.
    runGame(0.1);
    EXPECT_TRUE(drawsWith(*lookAlike, g.material1));
    // A hit flash gives the part back the tint it started with, not the template's colours.
    auto* part = lookAlike->gameObject().getComponentInChildren<FightCollider>();
    ASSERT_NE(part, nullptr);
    part->onAttacked();
    // One flashing part is enough to make this false; the other parts keep their tint.
    EXPECT_FALSE(drawsWith(*lookAlike, g.material1));
    runGame(2.1);
    EXPECT_TRUE(drawsWith(*lookAlike, g.material1));
}

TEST_F(OneEndlessManGenManagerTest, EveryHitShowsTheStruckEnemysHealthForThreeSeconds)
{
    startEndlessFight();
    OneEndlessManGenManager& g = gen();
    ManAI& enemy = *living().front();
    // With 60 of 100 left the bar is neither full nor equal to the hit points. If a blow took 6,
    // it would have to show 54 / 100 = 0.54.
    enemy.HP_BASE = 100;
    enemy.HP = 60;
    ManPlayer& p = player();
    // Delivers the blow directly, with one collider from each fighter, so the test does not depend
    // on an attack animation connecting.
    p.onAttack(enemy, *enemy.gameObject().getComponentInChildren<FightCollider>(),
               *p.gameObject().getComponentInChildren<FightCollider>(), enemy.gameObject().position());
    EXPECT_TRUE(g.HPSliderAIObj->activeSelf());
    EXPECT_LT(enemy.HP, 60);
    EXPECT_NEAR(g.HPSliderAI->fillAmount(), enemy.HP / enemy.HP_BASE, 1e-5);
    // Brackets the three seconds: still shown at 2.9 s, hidden by 3.1 s.
    runGame(2.9);
    EXPECT_TRUE(g.HPSliderAIObj->activeSelf());
    runGame(0.2);
    EXPECT_FALSE(g.HPSliderAIObj->activeSelf());
}

} // namespace
