// Each side told apart at a glance: the marks the spawners put on every fighter, and the mirror
// match's recolour, for every pair of characters.

#include "battle/SideMark.h"
#include "../ColourDistance.h"
#include "../LogCapture.h"
#include "../ScratchDir.h"
#include "battle/BattleComponents.h"
#include "battle/FighterSpawn.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "fight/Constants.h"
#include "fight/FightComponents.h"
#include "fight/Man.h"
#include "services/CharacterManager.h"
#include "widgets/WidgetComponents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using Role = FighterSpawn::Role;
using Side = SideMark::Side;

class SideMarkTest : public ::testing::Test {
protected:
    static constexpr double FRAME = 1.0 / 60;

    SideMarkTest()
    {
        Preferences::setCurrent(&store_);
        ComponentRegistry& registry = ComponentRegistry::instance();
        registerWidgetComponents(registry);
        registerFightComponents(registry);
        registerBattleComponents(registry);
    }

    Man* spawn(int id, Role role, Vec2 at, float bodyScale = 1)
    {
        Man* man = FighterSpawn::spawn(*engine_, CharacterManager::findCharacterById(id), role,
                                       {at.x, at.y, 0}, bodyScale);
        EXPECT_NE(man, nullptr) << id;
        return man;
    }
    [[nodiscard]] SideMark* markOf(const Man& man) const
    {
        for (SideMark* mark : engine_->componentsOfType<SideMark>()) {
            if (mark->fighter() == &man) {
                return mark;
            }
        }
        return nullptr;
    }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            engine_->frame(FRAME);
        }
    }

    ScratchDir dir_{"side-mark"};
    Preferences store_{dir_.path / "preferences.db"};
    LogCapture log_;
    std::unique_ptr<Engine> engine_ = std::make_unique<Engine>();
};

/// Whether every sprite of `man` draws with `material`.
bool drawsWith(const Man& man, const std::shared_ptr<Material>& material)
{
    std::vector<const GameObject*> open{&man.gameObject()};
    while (!open.empty()) {
        const GameObject* o = open.back();
        open.pop_back();
        if (const auto* sprite = o->getComponent<SpriteRenderer>();
            sprite && sprite->sharedMaterial() != material) {
            return false;
        }
        open.insert(open.end(), o->children().begin(), o->children().end());
    }
    return true;
}

// The table of every pairing of the eight characters, as a level, an endless run or a duel sets them
// against each other (player against computer), and as a versus match does (player 1 against 2).
TEST_F(SideMarkTest, EveryPairOfCharactersShowsItsTwoSidesApart)
{
    const auto recolour = Material::load(Constants::Material::MATERIAL_COLOR_CHANGE1);
    ASSERT_TRUE(recolour);
    const int count = static_cast<int>(CharacterManager::getAllCharacter().size());
    ASSERT_EQ(count, 8);
    for (const Role other : {Role::AI, Role::Player2}) {
        for (int mine = 0; mine < count; ++mine) {
            for (int theirs = 0; theirs < count; ++theirs) {
                SCOPED_TRACE(testing::Message() << (other == Role::AI ? "against the computer: " : "versus: ")
                                                << mine << " against " << theirs);
                engine_ = std::make_unique<Engine>(); // a fresh run, on the same store
                Preferences::setCurrent(&store_);
                Man* player = spawn(mine, Role::Player, {-3, 0});
                Man* opponent = spawn(theirs, other, {3, 0});
                ASSERT_TRUE(player && opponent);
                const bool mirrored = FighterSpawn::recolorIfSame(
                    *opponent, CharacterManager::findCharacterById(mine), recolour);
                EXPECT_EQ(mirrored, mine == theirs);
                EXPECT_EQ(drawsWith(*opponent, recolour), mine == theirs);
                EXPECT_FALSE(drawsWith(*player, recolour));

                const SideMark* ours = markOf(*player);
                const SideMark* rival = markOf(*opponent);
                ASSERT_TRUE(ours && rival);
                EXPECT_EQ(ours->side(), Side::Player);
                EXPECT_EQ(rival->side(), Side::Opponent);
                const auto* ourRing = ours->gameObject().getComponent<SpriteRenderer>();
                const auto* rivalRing = rival->gameObject().getComponent<SpriteRenderer>();
                ASSERT_TRUE(ourRing && rivalRing && ourRing->sprite && rivalRing->sprite);
                // Two patterns, and two hues far apart (CIE76 ΔE over 60: green against red) ...
                EXPECT_NE(ourRing->sprite, rivalRing->sprite);
                EXPECT_GE(colour::deltaE(ourRing->color, rivalRing->color), 60);
                // ... that still differ in lightness to a viewer with deuteranopia, to whom they are
                // a pale and a darker khaki: the pattern carries the rest (next test).
                EXPECT_GE(colour::deltaE(colour::deuteranopia(ourRing->color),
                                         colour::deuteranopia(rivalRing->color)),
                          10);
            }
        }
    }
}

// Drawn side by side, the player's ring is whole and the opponents' broken into dashes: a difference
// of shape that needs no colour at all.
TEST_F(SideMarkTest, TheOpponentsRingIsBrokenWhereThePlayersIsWhole)
{
    constexpr int W = 200;
    constexpr int H = 100;
    Screen::setSize(W, H);
    OffscreenRenderer image(W, H);
    ASSERT_TRUE(image.valid());
    GameObject* camera = engine_->createObject("camera");
    auto* view = camera->addComponent<Camera>();
    view->orthographicSize = 5; // 10 pixels a unit
    view->backgroundColor = {0, 0, 0, 1};
    for (const Side side : {Side::Player, Side::Opponent}) {
        GameObject* o = engine_->createObject("ring");
        o->setPosition({side == Side::Player ? -5.0f : 5.0f, 0, 0});
        auto* sprite = o->addComponent<SpriteRenderer>();
        sprite->sprite = Sprite::load(SideMark::pictureOf(side));
        sprite->size = {8, 8};
    }
    Graphics::drawFrame(*engine_, image.renderer());

    // Points around the middle of each ring's stroke (radius 58 / 128 of its 8 units across).
    const auto litShare = [&](float centreX) {
        int lit = 0;
        constexpr int STEPS = 360;
        for (int i = 0; i < STEPS; ++i) {
            const float a = 2 * math::PI * static_cast<float>(i) / STEPS;
            const float r = 58.0f / 128 * 80;
            const Color c = image.pixel(static_cast<int>(std::lround(centreX + r * std::cos(a))),
                                        static_cast<int>(std::lround(H / 2.0f + r * std::sin(a))));
            lit += c.r > 0.5f ? 1 : 0;
        }
        return static_cast<float>(lit) / STEPS;
    };
    EXPECT_GT(litShare(50), 0.95f);
    const float dashed = litShare(150);
    EXPECT_GT(dashed, 0.4f);
    EXPECT_LT(dashed, 0.75f);
}

// The ring is sized to the figure it marks, a level's bigger fighters included, and glides along with
// the figure's body wherever it goes.
TEST_F(SideMarkTest, TheMarkIsSizedToItsFigureAndFollowsIt)
{
    Man* normal = spawn(2, Role::Player, {-4, 0});
    Man* giant = spawn(2, Role::AI, {4, 0}, 2);
    ASSERT_TRUE(normal && giant);
    const SideMark* small = markOf(*normal);
    const SideMark* big = markOf(*giant);
    ASSERT_TRUE(small && big);
    const float height = SideMark::figureHeight(normal->gameObject());
    EXPECT_GT(height, 1);
    EXPECT_NEAR(small->diameter(), SideMark::SIZE_SHARE * height, 1e-4f);
    EXPECT_NEAR(big->diameter() / small->diameter(), 2, 0.01f);
    const auto* ring = small->gameObject().getComponent<SpriteRenderer>();
    ASSERT_TRUE(ring);
    EXPECT_EQ(ring->sortingOrder, SideMark::SORTING_ORDER);
    EXPECT_NEAR(ring->worldSize().x, small->diameter(), 1e-4f);

    // Kept on the body's middle, near the torso, as the figure moves off.
    const GameObject* torso = normal->gameObject().find("torso");
    ASSERT_NE(torso, nullptr);
    normal->gameObject().setPosition({-1, 3, 0});
    frames(30);
    const Vec2 at = small->gameObject().position().xy();
    EXPECT_LT((at - small->targetPosition()).length(), 0.05f);
    EXPECT_LT((at - torso->position().xy()).length(), 0.5f * small->diameter());
}

// A fallen fighter's ring fades out where it fell, and goes with the fighter's object.
TEST_F(SideMarkTest, TheMarkFadesWithItsFallAndGoesWithItsFighter)
{
    Man* player = spawn(0, Role::Player, {-3, 0});
    Man* enemy = spawn(1, Role::AI, {3, 0});
    ASSERT_TRUE(player && enemy);
    frames(2);
    const Ref<SideMark> mark = markOf(*enemy);
    ASSERT_TRUE(mark);
    const auto* ring = mark->gameObject().getComponent<SpriteRenderer>();
    EXPECT_TRUE(ring->enabled());
    EXPECT_NEAR(ring->color.a, SideMark::ALPHA, 1e-5f);

    enemy->onDamage(*player, enemy->HP + 1);
    frames(static_cast<int>(SideMark::FADE_TIME / 2 / FRAME));
    EXPECT_TRUE(mark);
    EXPECT_LT(ring->color.a, 0.6f * SideMark::ALPHA);
    EXPECT_GT(ring->color.a, 0.4f * SideMark::ALPHA);
    frames(static_cast<int>(SideMark::FADE_TIME / FRAME));
    EXPECT_FALSE(ring->enabled());
    EXPECT_TRUE(markOf(*player)->gameObject().getComponent<SpriteRenderer>()->enabled());

    engine_->destroy(&enemy->gameObject());
    frames(2);
    EXPECT_FALSE(mark);
}

} // namespace
