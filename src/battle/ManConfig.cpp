#include "battle/ManConfig.h"

ManConfig::ManConfig(float damageRate, float HPBase, float bodyScale, Vec3 pos)
    : dr(damageRate), hp(HPBase), bs(bodyScale), pos(pos)
{
}

void ManConfig::setAttackProperty(float attackChance, float weaponAttackChance, float weaponDefendChance)
{
    ac = attackChance;
    wa = weaponAttackChance;
    adc = weaponDefendChance;
}
