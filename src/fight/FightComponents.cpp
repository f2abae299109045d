/*
 * Ties each component type to the text by which templates ask for it. These texts are a contract
 * with the template data: renaming one here without the templates would leave them naming an
 * unregistered type.
 */
#include "fight/FightComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "fight/Body.h"
#include "fight/BodyAttack.h"
#include "fight/BodyKick.h"
#include "fight/CoinAdd.h"
#include "fight/FightCollider.h"
#include "fight/Head.h"
#include "fight/HeadKick.h"
#include "fight/ManAI.h"
#include "fight/ManPlayer.h"
#include "fight/Recolor.h"
#include "fight/WeaponAttack.h"
#include "fight/WeaponBody.h"

void registerFightComponents(ComponentRegistry& registry)
{
    registry.add<ManPlayer>("ManPlayer");
    registry.add<ManAI>("ManAI");
    // The base kind is usable as it stands: its attack list is empty, so such a part deals no
    // blows but can still be struck.
    registry.add<FightCollider>("FightCollider");
    registry.add<Head>("Head");
    registry.add<Body>("Body");
    registry.add<BodyAttack>("BodyAttack");
    registry.add<WeaponAttack>("WeaponAttack");
    registry.add<WeaponBody>("WeaponBody");
    registry.add<HeadKick>("HeadKick");
    registry.add<BodyKick>("BodyKick");
    registry.add<Recolor>("Recolor");
    registry.add<CoinAdd>("CoinAdd");
}
