/*
 * Keeps the two character choices on one object that survives scene changes. Choices fill slot 0
 * and then slot 1, undo empties them in reverse, and begin reuses an existing object.
 */
#include "battle/VersusSetup.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

int VersusSetup::choosing() const
{
    return !choice[0] ? 0 : (!choice[1] ? 1 : 2);
}

void VersusSetup::choose(int characterId)
{
    if (const int player = choosing(); player < 2) {
        choice[static_cast<std::size_t>(player)] = characterId;
    }
}

bool VersusSetup::undo()
{
    // The index is unsigned, so it is tested before it is lowered: it visits 1, then 0, and stops
    // without wrapping.
    for (std::size_t i = choice.size(); i-- > 0;) {
        if (choice[i]) {
            choice[i].reset();
            return true;
        }
    }
    return false;
}

void VersusSetup::awake()
{
    engine().keepAcrossScenes(&gameObject());
}

VersusSetup* VersusSetup::find(Engine& engine)
{
    return engine.findObjectOfType<VersusSetup>();
}

VersusSetup& VersusSetup::begin(Engine& engine)
{
    VersusSetup* setup = find(engine);
    if (!setup) {
        setup = engine.createObject(OBJECT_NAME)->addComponent<VersusSetup>();
    }
    setup->choice = {};
    return *setup;
}

void VersusSetup::end(Engine& engine)
{
    if (VersusSetup* setup = find(engine)) {
        engine.destroy(&setup->gameObject());
    }
}
