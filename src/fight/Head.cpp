/*
 * Supplies the one-entry list that lets a head's contacts deal blows to other heads alone.
 */
#include "fight/Head.h"

#include "fight/Constants.h"

std::vector<std::string> Head::getAttackList() const
{
    return {std::string(Constants::Tag::TAG_HEAD)};
}
