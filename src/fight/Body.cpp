/*
 * Supplies the one-entry list by which the shared contact code limits this part's blows to heads.
 */
#include "fight/Body.h"

#include "fight/Constants.h"

std::vector<std::string> Body::getAttackList() const
{
    return {std::string(Constants::Tag::TAG_HEAD)};
}
