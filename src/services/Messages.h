#pragma once

#include "services/EventBase.h"
#include "services/EventBaseArg.h"

#include <string>

/// Promotion and ad notices. No part of the game publishes or subscribes to them yet.
struct Messages {
    /// A promotion was tapped; the payload is its text.
    struct PROMOTION_CLICK : EventBaseArg<std::string> {};
    struct PROMOTION_CLOSE : EventBase {};
    struct ADS_INTERSTITIAL_LOADED : EventBase {};
    struct ADS_BANNER_LOADED : EventBase {};
};
