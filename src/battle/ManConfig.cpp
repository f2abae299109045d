/*
 * Fills fighter records: the constructor leaves the chances at 95, 10 and 10, and
 * setAttackProperty() replaces them unchecked.
 */
#include "battle/ManConfig.h"

ManConfig::ManConfig(float damageRate, float HPBase, float bodyScale, Vec3 position)
    : dr(damageRate), hp(HPBase), bs(bodyScale), pos(position)
{
}

void ManConfig::setAttackProperty(float attackChance, float weaponAttackChance, float weaponDefendChance)
{
    ac = attackChance;
    wa = weaponAttackChance;
    adc = weaponDefendChance;
}
