#include "battle/VersusBodies.h"
#include "LevelBattleFixture.h"

#include "battle/OnlineMessage.h"

#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/physics/Rigidbody.h"
#include "services/Character.h"
#include "services/CharacterManager.h"

#include <string>
#include <vector>

namespace {
class VersusBodiesTest : public LevelBattleFixture {};

/// The path of `object` from `root`, as VersusBodies::paths names it.
std::string pathFrom(const GameObject& root, const GameObject* object)
{
    std::string path;
    for (; object && object != &root; object = object->parent()) {
        path = path.empty() ? object->name() : object->name() + "/" + path;
    }
    return path;
}

// A spawned fighter and a puppet built from its template's paths must name the same bodies in the
// same order, or a client would put one fighter's arm where the server's leg is.
TEST_F(VersusBodiesTest, AFighterAndItsTemplateListTheSameBodiesInTheSameOrder)
{
    for (const Character* c : CharacterManager::getAllCharacter()) {
        const Character& character = *c;
        SCOPED_TRACE(character.name);
        const auto tree = Resources::loadTemplate(character.prefab);
        ASSERT_TRUE(tree);
        GameObject* fighter = engine.instantiate(*tree);
        const std::vector<GameObject*> bodies = VersusBodies::of(*fighter);
        const std::vector<std::string> paths = VersusBodies::paths(*tree);
        ASSERT_GE(bodies.size(), 8u);
        ASSERT_LE(bodies.size(), OnlineMessage::MAX_BODIES);
        ASSERT_EQ(bodies.size(), paths.size());
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            EXPECT_NE(bodies[i]->getComponent<Rigidbody>(), nullptr);
            EXPECT_EQ(pathFrom(*fighter, bodies[i]), paths[i]);
            EXPECT_EQ(paths[i].empty() ? fighter : fighter->find(paths[i]), bodies[i]);
        }
        engine.destroy(fighter);
        engine.frame(FRAME);
    }
}
} // namespace
