/*
 * Supplies the three target tags of a weapon's striking part as newly built strings.
 */
#include "fight/WeaponAttack.h"

#include "fight/Constants.h"

std::vector<std::string> WeaponAttack::getAttackList() const
{
    return {std::string(Constants::Tag::TAG_BODY), std::string(Constants::Tag::TAG_HEAD),
            std::string(Constants::Tag::TAG_BODY_ATTACK)};
}
