/*
 * Builds a fighter's weapon list from template fields.
 */
#include "fight/WeaponProp.h"

#include "engine/core/Fields.h"
#include "engine/physics/Rigidbody.h"

std::vector<WeaponProp> WeaponProp::readList(const Fields& fields, const char* name)
{
    std::vector<WeaponProp> weapons;
    for (const Fields& item : fields.list(name)) {
        WeaponProp w;
        item.read("weapon", w.weapon);
        item.read("anchor", w.anchor);
        // Only entries with both references enter the list, so an index counts complete weapons,
        // not template entries.
        if (w.weapon && w.anchor) {
            weapons.push_back(w);
        } else {
            fields.fail(name, "a weapon needs both \"weapon\" and \"anchor\"");
        }
    }
    return weapons;
}
