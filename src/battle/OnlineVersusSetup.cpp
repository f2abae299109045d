/*
 * Holds the choices for an online match on one object that outlives scene loads: begin creates or
 * refills it, end destroys it.
 */
#include "battle/OnlineVersusSetup.h"

#include "battle/OnlineLink.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

void OnlineVersusSetup::awake()
{
    engine().keepAcrossScenes(&gameObject());
}

OnlineVersusSetup* OnlineVersusSetup::find(Engine& engine)
{
    return engine.findObjectOfType<OnlineVersusSetup>();
}

OnlineVersusSetup& OnlineVersusSetup::begin(Engine& engine, std::string server, std::string room,
                                            int character)
{
    OnlineVersusSetup* setup = find(engine);
    // A setup already there is refilled, not joined by a second, and keeps its connect function:
    // only the address, room and character are overwritten.
    if (!setup) {
        setup = engine.createObject(OBJECT_NAME)->addComponent<OnlineVersusSetup>();
    }
    setup->server = std::move(server);
    setup->room = std::move(room);
    setup->character = character;
    return *setup;
}

void OnlineVersusSetup::end(Engine& engine)
{
    if (OnlineVersusSetup* setup = find(engine)) {
        engine.destroy(&setup->gameObject());
    }
}
