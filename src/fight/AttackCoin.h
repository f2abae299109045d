#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

/// The coin rules of a fight, class-wide and fixed for the life of the process. The player's
/// fighter applies them and credits the coins through Data::updateCoins.
class AttackCoin {
public:
    /// Coins for the second blow of a combo.
    static constexpr int combo_coin_init = 2;
    /// Extra coins for every further blow of the same combo.
    static constexpr int combo_coin_increase = 1;

    /// Coins for striking a part with `tag`: 2 for part tag 1, 1 for part tags 2 and 3, 0 for any
    /// other text (the empty one included).
    [[nodiscard]] static int getCoinsByTag(std::string_view tag);

private:
    /// Coins per struck part tag, built on first use.
    static const std::map<std::string, int, std::less<>>& coins();
};
