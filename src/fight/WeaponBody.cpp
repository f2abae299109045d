/*
 * Supplies the single target tag of a weapon's blocking part.
 */
#include "fight/WeaponBody.h"

#include "fight/Constants.h"

std::vector<std::string> WeaponBody::getAttackList() const
{
    return {std::string(Constants::Tag::TAG_HEAD)};
}
