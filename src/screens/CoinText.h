#pragma once

#include "engine/core/Component.h"

/// Keeps the Text on its object showing the player's coin total.
class CoinText final : public Component {
protected:
    void awake() override;
    void onDestroy() override;

private:
    void refresh();
};
