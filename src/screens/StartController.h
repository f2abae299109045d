#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "services/Data.h"

#include <array>
#include <string_view>

class GameObject;

/// The home screen: menu music, the navigation buttons and the daily reward, which pays a fixed
/// series of five amounts on five different days.
class StartController final : public Component {
public:
    /// Integer: daily rewards collected so far (0 to 5); 0 when absent.
    static constexpr std::string_view DAILY_REWARD_COUNT = Data::DAILY_REWARD_COUNT;
    /// Text: local date of the last collection, "year-month-day" without leading zeros; empty when absent.
    static constexpr std::string_view DAILY_REWARD_DATE = Data::DAILY_REWARD_DATE;
    /// Coins of each daily reward, by the number collected before it.
    static constexpr std::array<int, 5> REWARDS = {100, 200, 500, 1000, 1200};

    Ref<GameObject> reward; ///< the daily reward panel; its collect button calls collectReward

    // Bound to buttons.
    void oneEndless();
    void onePlayer();
    void onCharacter();
    /// The two-player screen: a local match or an online one.
    void versus();
    void options();
    /// The play button: the pre-battle screen with the character in use and the stored mode.
    void prepareOne();
    void collectReward();

    /// Whether a daily reward is due today.
    [[nodiscard]] bool checkReward() const;
    void showDailyReward();
    /// Stores today as the collection date and counts the collection.
    void saveCollectDate();
    /// The back key: the home screen stays.
    void onBack();

protected:
    void awake() override;
    void start() override;

private:
    void leaveTo(std::string_view scene, bool click);
    static void showInterstitial();
};
