// Enemies named and their health shown over each of them where the HUD has room for none.

#include "battle/EnemyLabel.h"
#include "EndlessBattleFixture.h"
#include "engine/render/Camera.h"

namespace {

std::vector<EnemyLabel*> labels(const Engine& engine)
{
    std::vector<EnemyLabel*> found;
    for (EnemyLabel* label : engine.componentsOfType<EnemyLabel>()) {
        found.push_back(label);
    }
    return found;
}

EnemyLabel* labelOf(const Engine& engine, const Man& man)
{
    for (EnemyLabel* label : engine.componentsOfType<EnemyLabel>()) {
        if (label->fighter() == &man) {
            return label;
        }
    }
    return nullptr;
}

using EnemyLabelTest = LevelBattleFixture;
using EndlessEnemyLabelTest = EndlessBattleFixture;

// Level 2 has three enemies (characters 1, 2 and 0): each is named over itself, its bar follows its
// hit points, and its label goes with its fall.
TEST_F(EnemyLabelTest, EachOfSeveralEnemiesShowsItsNameAndHealthOverItself)
{
    startFight(2);
    const std::vector<ManAI*> three = enemies();
    ASSERT_EQ(three.size(), 3U);
    EXPECT_EQ(labels(engine).size(), 3U);
    for (ManAI* ai : three) {
        const EnemyLabel* label = labelOf(engine, *ai);
        ASSERT_NE(label, nullptr);
        ASSERT_TRUE(label->name() && label->fill());
        EXPECT_EQ(label->name()->text(), ai->character->name);
        EXPECT_FLOAT_EQ(label->fill()->fillAmount(), 1);
    }

    ManAI& hurt = *three[0];
    hurt.onDamage(player(), 10); // 40 hit points
    engine.frame(FRAME);
    EXPECT_FLOAT_EQ(labelOf(engine, hurt)->fill()->fillAmount(), hurt.HP / hurt.HP_BASE);
    EXPECT_NEAR(labelOf(engine, hurt)->fill()->fillAmount(), 0.75f, 1e-5f);
    EXPECT_FLOAT_EQ(labelOf(engine, *three[1])->fill()->fillAmount(), 1);

    // Over its enemy on the screen, never on the enemy's body: a little above and about level.
    const Camera* camera = Camera::main(engine);
    ASSERT_NE(camera, nullptr);
    for (ManAI* ai : three) {
        const auto* rect = labelOf(engine, *ai)->gameObject().getComponent<RectTransform>();
        const Vec2 label = rect->localPointToScreenPoint(rect->rect().center());
        const Vec2 enemy = camera->worldToScreenPoint(ai->gameObject().find("torso")->position()).xy();
        EXPECT_LT(label.y, enemy.y) << ai->character->name; // screen y grows down
        EXPECT_LT((label - enemy).length(), 250) << ai->character->name;
    }

    kill(*three[1]);
    engine.frame(FRAME);
    EXPECT_EQ(labelOf(engine, *three[1]), nullptr);
    EXPECT_EQ(labels(engine).size(), 2U);
    EXPECT_TRUE(errors.empty());
}

// A lone enemy has the HUD's own block with its name, head and bar; nothing is drawn over it.
TEST_F(EnemyLabelTest, ALoneEnemyIsNamedInTheHudAndHasNoLabel)
{
    startFight(1);
    ASSERT_EQ(enemies().size(), 1U);
    ASSERT_TRUE(gen().nameAI);
    EXPECT_EQ(gen().nameAI->text(), CharacterManager::findCharacterById(1).name);
    EXPECT_TRUE(gen().rightManInfo && gen().rightManInfo->activeInHierarchy());
    EXPECT_TRUE(labels(engine).empty());
}

// An endless run has up to three enemies and only pops up the last one hit: every enemy, the
// replacements too, is named over itself.
TEST_F(EndlessEnemyLabelTest, EveryEnemyOfTheRunShowsItsNameAndHealth)
{
    startEndlessFight();
    killEnemies(2);
    const std::vector<ManAI*> living = enemies();
    ASSERT_FALSE(living.empty());
    EXPECT_EQ(labels(engine).size(), living.size());
    for (ManAI* ai : living) {
        const EnemyLabel* label = labelOf(engine, *ai);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->name()->text(), ai->character->name);
        EXPECT_FLOAT_EQ(label->fill()->fillAmount(), ai->HP / ai->HP_BASE);
    }
}

} // namespace
