#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/platform/ReviewService.h"
#include "services/Data.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

/// Asks the store's review service for its rating dialog on the 1st and the 3rd start of the game,
/// counting starts in the preference store; `ReviewM` asks at any time. The outcome is never known.
class ReviewManger final : public Component {
public:
    /// Preference key: integer, how many times the component has started.
    static constexpr std::string_view LAUNCH_COUNT = Data::LAUNCH_COUNT;

    /// Starts a request for the rating dialog now (bound to a button).
    void ReviewM();

protected:
    /// Counts this start and asks on the 1st and 3rd.
    void start() override;

private:
    Routine RequestInfo();

    std::shared_ptr<ReviewService::Client> _reviewManager; ///< the latest request's client
    std::optional<ReviewService::ReviewInfo> playReviewInfo;
    std::int32_t CountLunch = 0;
};
