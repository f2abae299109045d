#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Text;

/// A short-lived text showing an amount of coins; removes its object 2 s after it first runs.
class CoinAdd final : public Component {
public:
    Ref<Text> txt;

    static constexpr const char* COIN_PREFIX = "+";
    static constexpr const char* COIN_SUFFIX = " coins";

    void setCoin(int coin);

protected:
    void start() override;
    void readFields(const Fields& fields) override;
};
