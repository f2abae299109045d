/*
 * Accepts events and purchases and drops them: both bodies are empty, so a call has no effect.
 */
#include "monetization/FbAnalytics.h"

void FbAnalytics::LogAppEvent(const std::string& /*logEvent*/, std::optional<float> /*valueToSum*/,
                              const Parameters& /*parameters*/)
{
}

void FbAnalytics::LogPurchase(float /*logPurchase*/, const std::string& /*currency*/,
                              const Parameters& /*parameters*/)
{
}
