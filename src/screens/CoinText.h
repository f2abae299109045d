#pragma once

#include "engine/core/Component.h"
#include "services/EventSubscription.h"

/// Keeps the Text on its object showing the player's coin total.
class CoinText final : public Component {
protected:
    void awake() override;

private:
    void refresh();

    EventSubscription coinSubscription_;
};
