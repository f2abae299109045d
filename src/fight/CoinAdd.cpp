/*
 * Writes an amount such as "+3 coins" into a linked text and removes its own object after 2
 * seconds.
 */
#include "fight/CoinAdd.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/ui/Text.h"

#include <string>

void CoinAdd::readFields(const Fields& fields)
{
    fields.read("txt", txt);
}

void CoinAdd::setCoin(int coin)
{
    // Without a linked text the amount is dropped silently.
    if (Text* t = txt.get()) {
        t->setText(COIN_PREFIX + std::to_string(coin) + COIN_SUFFIX);
    }
}

void CoinAdd::start()
{
    engine().destroy(&gameObject(), 2);
}
