/*
 * Supplies the two tags, body and head, that the shared contact code lets this part strike.
 */
#include "fight/BodyAttack.h"

#include "fight/Constants.h"

std::vector<std::string> BodyAttack::getAttackList() const
{
    return {std::string(Constants::Tag::TAG_BODY), std::string(Constants::Tag::TAG_HEAD)};
}
