/*
 * Pins scene constants to their literal text; the endless battle's, for one, is the name its scene
 * is registered and loaded by.
 */
#include "battle/ConstantsScene.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>
#include <vector>

namespace {

TEST(ConstantsSceneTest, SceneNamesAreExact)
{
    using C = Constants;
    const std::vector<std::pair<std::string_view, std::string_view>> cases = {
        {C::Scene::SCENE_HOME, "Start"},
        {C::Scene::SCENE_OPTIONS, "Options"},
        {C::Scene::SCENE_PREPARE_ONE, "PrepareOne"},
        {C::Scene::SCENE_LEVEL_SELECT, "LevelSelect"},
        {C::Scene::SCENE_CHARACTER_SELECT, "CharacterSelect"},
        {C::Scene::SCENE_BATTLE_ONE_ENDLESS, "OneEndless"},
        {C::Scene::SCENE_BATTLE_ONE_LEVEL_GAINT, "OneLevel_gaint"},
    };
    // Both sides are string views, so characters are compared, not addresses; case and spelling
    // count.
    for (const auto& [constant, text] : cases) {
        EXPECT_EQ(constant, text);
    }
}

} // namespace
