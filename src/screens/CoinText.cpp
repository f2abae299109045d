/*
 * Redraws the coin total on each COIN_UPDATED event, with one direct refresh on waking so that the
 * label is right before the first event.
 */
#include "screens/CoinText.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "services/Data.h"
#include "services/EventService.h"
#include "services/MessageImp.h"

#include <string>

void CoinText::awake()
{
    coinSubscription_ =
        EventService::Instance().GetEvent<MessageImp::COIN_UPDATED>().Subscribe(this, &CoinText::refresh);
    refresh();
}

void CoinText::refresh()
{
    // An object without a Text is left as it is.
    if (auto* text = gameObject().getComponent<Text>()) {
        text->setText(std::to_string(Data::getCoins()));
        // Half strength: not the player's saved total.
        text->setTint(Data::isProfileTemporary() ? Color{1, 1, 1, 0.5f} : Color{1, 1, 1, 1});
    }
}
