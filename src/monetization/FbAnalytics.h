#pragma once

#include "engine/core/Component.h"

#include <map>
#include <optional>
#include <string>
#include <variant>

/// The entry point for analytics events and purchase records. No analytics service is attached: the
/// calls take their arguments and return, so callers can log what a service would want.
class FbAnalytics final : public Component {
public:
    /// One call's parameters: text keys to texts or numbers.
    using Parameters = std::map<std::string, std::variant<std::string, double>>;

    /// Records the event `logEvent`, with an optional value to add up.
    static void LogAppEvent(const std::string& logEvent, std::optional<float> valueToSum = std::nullopt,
                            const Parameters& parameters = {});
    /// Records a purchase of `logPurchase` in `currency`.
    static void LogPurchase(float logPurchase, const std::string& currency,
                            const Parameters& parameters = {});
};
