/*
 * Checks how a level battle puts its fighters on the stage and ties them to the HUD, the camera
 * and the drag pad. Most tests start a level through the fixture, then compare the spawned
 * fighters with the level's record or strike blows and watch the enemy bars. The number of enemies
 * decides the outcome: a single one gets a fixed bar, while several share a pop-up bar and spare
 * each other. Tests of the initial setup use `startBattle`, and those that need running game time
 * use `startFight`.
 */
#include "LevelBattleFixture.h"

#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "services/CharacterManager.h"

namespace {

/// Whether every sprite of the fighter draws with `material`.
bool drawsWith(const Man& man, const std::shared_ptr<Material>& material)
{
    // Walks the whole object tree with an explicit stack, since sprites may sit at any depth below
    // the fighter's root.
    std::vector<const GameObject*> open{&man.gameObject()};
    // Without this flag a fighter with no sprites at all would count as drawing with the material.
    bool any = false;
    while (!open.empty()) {
        const GameObject* o = open.back();
        open.pop_back();
        if (const auto* sprite = o->getComponent<SpriteRenderer>()) {
            any = true;
            // Compares the pointers, so an equal but separate copy of the material does not match.
            if (sprite->sharedMaterial() != material) {
                return false;
            }
        }
        open.insert(open.end(), o->children().begin(), o->children().end());
    }
    return any;
}

/// A blow of the player's weapon on `target`'s head, as a contact would deliver it.
void playerStrikes(ManPlayer& player, Man& target)
{
    // Both parts are dereferenced unchecked, so the fighters must carry these tags. Calling
    // `onAttack` directly needs no physics step: the damage is there as soon as this returns.
    auto* weapon = partTagged(player, Constants::Tag::TAG_WEAPON_ATTACK)->getComponent<FightCollider>();
    auto* head = partTagged(target, Constants::Tag::TAG_HEAD)->getComponent<FightCollider>();
    player.onAttack(target, *head, *weapon, target.gameObject().position());
}

using GaintManGenManagerTest = LevelBattleFixture;

TEST_F(GaintManGenManagerTest, OneEnemyLevelSetsUpBothFightersFromTheirRecords)
{
    startBattle(1);
    const LevelConfig& level = OneLevelMode::getConfig(1);
    GaintManGenManager& g = gen();
    ManPlayer& p = player();
    const Character& playerCharacter = CharacterManager::findCharacterById(Data::getCharacterPlayer1());
    // The addresses are compared: the fighter must point at the manager's own record, not at a
    // copy.
    EXPECT_EQ(p.character, &playerCharacter);
    EXPECT_TRUE(p.gameObject().compareTag(Constants::Tag::TAG_PLAYER_1));
    // Every fighter carries both a `ManPlayer` and a `ManAI`; which of the two is enabled decides
    // who drives it.
    EXPECT_FALSE(p.gameObject().getComponent<ManAI>()->enabled());
    EXPECT_FLOAT_EQ(p.HP, level.playerConfig.hp);
    EXPECT_FLOAT_EQ(p.HP_BASE, level.playerConfig.hp);
    EXPECT_FLOAT_EQ(p.damageRate, level.playerConfig.dr);
    EXPECT_EQ(p.HPSlider.get(), g.HPSliderPlayer.get());
    EXPECT_EQ(p.comboTip.get(), g.comboTip.get());
    EXPECT_EQ(p.gameObject().position().xy(), OneLevelMode::playerPos.xy());
    EXPECT_EQ(g.namePlayer->text(), playerCharacter.name);
    EXPECT_EQ(g.headPlayer->sprite(), Sprite::load(playerCharacter.head));

    const std::vector<ManAI*> ai = enemies();
    ASSERT_EQ(ai.size(), 1u);
    const ManConfig& c = level.aiConfig.front();
    const Character& enemyCharacter = CharacterManager::findCharacterById(c.mi);
    EXPECT_EQ(ai[0]->character, &enemyCharacter);
    EXPECT_TRUE(ai[0]->gameObject().compareTag(Constants::Tag::TAG_AI));
    EXPECT_FALSE(ai[0]->gameObject().getComponent<ManPlayer>()->enabled());
    EXPECT_FLOAT_EQ(ai[0]->HP, c.hp);
    EXPECT_FLOAT_EQ(ai[0]->HP_BASE, c.hp);
    EXPECT_FLOAT_EQ(ai[0]->gameObject().localScale().x, c.bs);
    EXPECT_FLOAT_EQ(ai[0]->attackChance, c.ac);
    EXPECT_EQ(ai[0]->HPSlider.get(), g.HPSliderAI.get());
    ASSERT_EQ(ai[0]->players.size(), 1u);
    EXPECT_EQ(ai[0]->players[0].get(), &p.gameObject());
    EXPECT_FALSE(FightCollider::holds(ai[0]->attackAvoid, Constants::Tag::TAG_AI)); // as the template has it
    EXPECT_EQ(g.nameAI->text(), enemyCharacter.name);
    EXPECT_EQ(g.headAI->sprite(), Sprite::load(enemyCharacter.head));
    EXPECT_TRUE(shown("enemyInfo"));

    // The order matters to the checks below: the player comes first, then the enemy.
    const auto& framed = engine.findObjectOfType<CameraResize>()->manEntity;
    ASSERT_EQ(framed.size(), 2u);
    EXPECT_EQ(framed[0].get(), &p.gameObject());
    EXPECT_EQ(framed[1].get(), &ai[0]->gameObject());
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(GaintManGenManagerTest, OneEnemyLevelNeverPopsUpTheEnemyBar)
{
    startFight(1);
    playerStrikes(player(), *enemies()[0]);
    runGame(0.5);
    EXPECT_FALSE(shown("enemyPopup"));
    // Proves that the blow landed; otherwise the hidden pop-up would show nothing.
    EXPECT_LT(enemies()[0]->HP, enemies()[0]->HP_BASE);
}

TEST_F(GaintManGenManagerTest, SeveralEnemiesHideTheEnemyBlockAndSpareEachOther)
{
    startBattle(2);
    EXPECT_FALSE(shown("enemyInfo"));
    const std::vector<ManAI*> ai = enemies();
    ASSERT_EQ(ai.size(), 3u);
    for (ManAI* enemy : ai) {
        // With several enemies none owns a bar, so the shared pop-up has to follow whoever was hit
        // last.
        EXPECT_FALSE(enemy->HPSlider);
        EXPECT_TRUE(FightCollider::holds(enemy->attackAvoid, Constants::Tag::TAG_AI));
        ASSERT_EQ(enemy->players.size(), 1u);
        EXPECT_EQ(enemy->players[0].get(), &player().gameObject());
    }
    // Relies on `enemies()` listing the fighters in the order of their starting places.
    EXPECT_EQ(ai[0]->gameObject().position().xy(), OneLevelMode::ai1Pos.xy());
    EXPECT_EQ(ai[1]->gameObject().position().xy(), OneLevelMode::ai2Pos.xy());
    EXPECT_EQ(ai[2]->gameObject().position().xy(), OneLevelMode::ai3Pos.xy());
    // The player and three enemies.
    EXPECT_EQ(engine.findObjectOfType<CameraResize>()->manEntity.size(), 4u);
}

// An enemy's blade put on another enemy's head: no damage while enemies spare each other; the
// same contact hurts once the tag is taken off the list (so the contact did happen).
TEST_F(GaintManGenManagerTest, EnemyBladeOnAnotherEnemyDoesNoDamage)
{
    for (const bool spare : {true, false}) {
        SCOPED_TRACE(spare ? "sparing" : "not sparing");
        startFight(2);
        const std::vector<ManAI*> ai = enemies();
        ASSERT_EQ(ai.size(), 3u);
        ManAI& striker = *ai[0];
        ManAI& struck = *ai[1];
        if (!spare) {
            // Only the striker's list is changed, because the attacker's own list decides whom its
            // blade spares.
            std::erase(striker.attackAvoid, std::string(Constants::Tag::TAG_AI));
        }
        GameObject* blade = partTagged(striker, Constants::Tag::TAG_WEAPON_ATTACK);
        GameObject* head = partTagged(struck, Constants::Tag::TAG_HEAD);
        ASSERT_TRUE(blade && head);
        GameObject& root = struck.gameObject();
        // Shifts the whole fighter by the gap between blade and head. With the head at (1, 2) and
        // the blade at (3, 2.5), the root moves by (2, 0.5) and the head lands on the blade.
        root.setPosition(root.position() + (blade->position() - head->position()));
        // Gives the physics a few steps to report the contact.
        runGame(0.1);
        if (spare) {
            EXPECT_FLOAT_EQ(struck.HP, struck.HP_BASE);
        } else {
            EXPECT_LT(struck.HP, struck.HP_BASE);
        }
    }
}

TEST_F(GaintManGenManagerTest, PopUpBarShowsTheEnemyJustHitAndHides3sAfterTheLastHit)
{
    startFight(2);
    const std::vector<ManAI*> ai = enemies();
    ManAI& a = *ai[0];
    ManAI& b = *ai[1];
    EXPECT_FALSE(shown("enemyPopup"));

    playerStrikes(player(), a);
    EXPECT_TRUE(shown("enemyPopup"));
    // A takes two blows and B only one, so their health shares should differ and the bar can tell
    // whose it shows.
    playerStrikes(player(), a);
    EXPECT_FLOAT_EQ(gen().HPSliderAIHide->fillAmount(), a.HP / a.HP_BASE);
    runGame(2);
    playerStrikes(player(), b);
    // If both shares were equal, the next check would pass even with the bar still on A.
    ASSERT_NE(a.HP / a.HP_BASE, b.HP / b.HP_BASE);
    EXPECT_FLOAT_EQ(gen().HPSliderAIHide->fillAmount(), b.HP / b.HP_BASE);

    runGame(2.9); // 4.9 s after A, 2.9 s after B: the hit on B restarted the 3 s
    EXPECT_TRUE(shown("enemyPopup"));
    // Now 3.1 s after the hit on B, just past the limit.
    runGame(0.2);
    EXPECT_FALSE(shown("enemyPopup"));
}

TEST_F(GaintManGenManagerTest, EnemyOfThePlayersOwnCharacterIsRecoloured)
{
    struct Case {
        int level;
        bool recoloured;
    };
    // The enemy of level 0 is of the player's character, the one of level 1 is not.
    for (const Case c : {Case{0, true}, Case{1, false}}) {
        SCOPED_TRACE(c.level);
        startBattle(c.level);
        // The tint is loaded on both levels; only its use on the enemy differs.
        const std::shared_ptr<Material> tint = gen().material1;
        ASSERT_TRUE(tint);
        EXPECT_EQ(tint, Material::load(Constants::Material::MATERIAL_COLOR_CHANGE1));
        EXPECT_EQ(drawsWith(*enemies()[0], tint), c.recoloured);
        EXPECT_FALSE(drawsWith(player(), tint));
    }
}

TEST_F(GaintManGenManagerTest, DragPadIsInvisibleAtRestAndAppearsUnderTheTouch)
{
    startFight(0);
    GaintManGenManager& g = gen();
    GameObject& ring = g.contoller->gameObject();
    const auto atRest = [&] {
        EXPECT_FLOAT_EQ(ring.localScale().x, GaintManGenManager::REST_SCALE);
        EXPECT_FLOAT_EQ(ring.localScale().y, GaintManGenManager::REST_SCALE);
        EXPECT_FLOAT_EQ(g.contoller->color().a, 0);
        EXPECT_FLOAT_EQ(g.contollerDot->color().a, 0);
    };
    atRest();

    // Two drags in a row, each from a different corner of the screen.
    for (const Vec2 from : {Vec2{150, 600}, Vec2{1100, 120}}) {
        SCOPED_TRACE(from.x);
        Input::feedPointer({PointerEvent::Kind::Down, from, 0});
        // One frame per event, so that press, first move and second move are handled as separate
        // steps.
        engine.frame(FRAME);
        Input::feedPointer({PointerEvent::Kind::Move, from + Vec2{40, 0}, 0});
        engine.frame(FRAME);
        // From (150, 600) the pad opens at (190, 600) and the pointer ends at (230, 570): 40 right
        // and 30 up of the centre, hence both steering parts are positive.
        Input::feedPointer({PointerEvent::Kind::Move, from + Vec2{80, -30}, 0});
        engine.frame(FRAME);
        EXPECT_FLOAT_EQ(ring.localScale().x, GaintManGenManager::DRAG_SCALE);
        EXPECT_FLOAT_EQ(g.contoller->color().a, GaintManGenManager::DRAG_ALPHA);
        EXPECT_FLOAT_EQ(g.contollerDot->color().a, GaintManGenManager::DRAG_ALPHA);
        // The pad sits where the drag began (the threshold's first move), the knob towards the pointer.
        const Vec2 centre = centreOf("dragPad/ring");
        EXPECT_NEAR(centre.x, from.x + 40, 1);
        EXPECT_NEAR(centre.y, from.y, 1);
        const Vec3 steer = player().dragDirection;
        EXPECT_GT(steer.x, 0.5f);
        EXPECT_GT(steer.y, 0.1f); // screen y down is world y up

        Input::feedPointer({PointerEvent::Kind::Up, from + Vec2{80, -30}, 0});
        engine.frame(FRAME);
        // Letting go must reset the pad within one frame; the second drag then shows that it opens
        // at the new place, not the old one.
        atRest();
        // Exactly zero, so the player does not keep steering after the release.
        EXPECT_EQ(player().dragDirection.length(), 0);
    }
}

} // namespace
