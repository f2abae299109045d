#pragma once

#include "engine/core/Component.h"
#include "services/EventSubscription.h"

/// Keeps the Text on its object showing the player's coin total, greyed while it is a temporary
/// profile's rather than the saved one.
class CoinText final : public Component {
protected:
    void awake() override;

private:
    void refresh();

    EventSubscription coinSubscription_;
};
