#pragma once

#include "engine/platform/ReviewService.h"

#include <memory>
#include <vector>

/// A review service for tests: every step waits until the test finishes it, with an error code or
/// without.
class ScriptedReviewService final : public ReviewService {
public:
    /// The steps asked for, oldest first, finished or not.
    std::vector<std::shared_ptr<Task>> requests;
    std::vector<std::shared_ptr<Task>> launches;
    int clientsCreated = 0;

    [[nodiscard]] std::unique_ptr<Client> createClient() override;

    /// Finishes the oldest unfinished request step, with a ticket unless `error` says otherwise.
    void finishRequest(int error = NO_ERROR);
    /// Finishes the oldest unfinished launch step.
    void finishLaunch(int error = NO_ERROR);
};
