/*
 * Runs the effects that a hit leaves behind and the recolouring of a sprite through a live engine.
 * Prefabs are loaded as templates, instantiated and watched by object name while game time
 * advances. The coin effect is checked for its text, and the recolouring for keeping its tint off
 * the shared material.
 */
#include "FightFixture.h"

#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/render/Material.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

namespace {

using Tag = Constants::Tag;

using HitEffectTest = FightFixture;

TEST_F(HitEffectTest, EffectsRemoveThemselvesTwoSecondsAfterTheyFirstRan)
{
    const std::vector<std::pair<std::string_view, const char*>> effects = {
        {Constants::Prefabs::PREFAB_HEAD_KICK, "headKick"},
        {Constants::Prefabs::PREFAB_BODY_KICK, "bodyKick"},
        {Constants::Prefabs::PREFAB_ADD_COIN, "add_coin"},
    };
    for (const auto& [path, name] : effects) {
        auto tree = Resources::loadTemplate(path);
        ASSERT_TRUE(tree) << path;
        engine.instantiate(*tree, {1, 2, 0}, 0);
    }
    // At this scale 1.96 game seconds last 4.9 real ones, so a timer running on real time would
    // have removed the effects before the first count.
    Time::setTimeScale(0.4f); // game time, not real time
    advanceGame(1.96);
    for (const auto& [path, name] : effects) {
        EXPECT_EQ(countNamed(name), 1) << name;
    }
    // The two waits add up to 2.04 s, which brackets the 2 s lifetime within a few physics steps
    // on either side.
    advanceGame(0.08);
    for (const auto& [path, name] : effects) {
        EXPECT_EQ(countNamed(name), 0) << name;
    }
    EXPECT_TRUE(log.of(Log::Level::Error).empty());
}

TEST_F(HitEffectTest, CoinAddShowsTheAmount)
{
    auto tree = Resources::loadTemplate(Constants::Prefabs::PREFAB_ADD_COIN);
    ASSERT_TRUE(tree);
    GameObject* effect = engine.instantiate(*tree, {}, 0);
    auto* coin = effect->getComponent<CoinAdd>();
    ASSERT_NE(coin, nullptr);
    ASSERT_TRUE(coin->txt);
    for (int amount : {1, 7, 120}) {
        coin->setCoin(amount);
        EXPECT_EQ(coin->txt->text(), CoinAdd::COIN_PREFIX + std::to_string(amount) + CoinAdd::COIN_SUFFIX);
    }
}

TEST_F(HitEffectTest, RecolorTintsItsSpriteOnceWhenItFirstRuns)
{
    const Color red{1, 0, 0, 1};
    const auto shared = Material::load(Constants::Material::MATERIAL_COLOR_CHANGE1);
    ASSERT_TRUE(shared);
    // Copied by value before anything runs, so a tint leaking into the shared material shows up in
    // the later comparisons.
    const Color sharedColor = shared->color();
    GameObject* first = engine.createObject("first");
    first->addComponent<SpriteRenderer>()->setMaterial(shared);
    first->addComponent<Recolor>()->color = red;
    GameObject* second = engine.createObject("second");
    second->addComponent<SpriteRenderer>()->setMaterial(shared);
    startAll();
    EXPECT_EQ(first->getComponent<SpriteRenderer>()->sharedMaterial()->color(), red);
    // The tint is the sprite's own: another sprite on the same material keeps its colour.
    EXPECT_EQ(second->getComponent<SpriteRenderer>()->sharedMaterial()->color(), sharedColor);
    EXPECT_EQ(shared->color(), sharedColor);
    // A colour changed after the first run must have no effect: three more steps still leave the
    // sprite red.
    first->getComponent<Recolor>()->color = Color{0, 1, 0, 1};
    step(3);
    EXPECT_EQ(first->getComponent<SpriteRenderer>()->sharedMaterial()->color(), red)
        << "only when first enabled";
}

} // namespace
