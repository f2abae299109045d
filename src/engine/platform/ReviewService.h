#pragma once

#include "engine/core/Component.h"

#include <memory>

/// The store's in-app review service: a client asks for a ticket, then launches the rating dialog
/// with it. Both steps are asynchronous: each hands back a task that the service finishes on the main
/// thread, during a later frame; a routine waits for `isDone`. Whether the dialog is really shown, and
/// what the player chose, is never told. It lives on an object kept across scenes.
class ReviewService : public Component {
public:
    /// The error code of a step that went well.
    static constexpr int NO_ERROR = 0;

    /// A ticket for one rating dialog.
    struct ReviewInfo {
        int serial = 0;
    };
    /// One asynchronous step.
    struct Task {
        bool isDone = false;
        int error = NO_ERROR;
        ReviewInfo ticket; ///< a request step's ticket, once done without error
    };

    /// One client's view of the service.
    class Client {
    public:
        virtual ~Client() = default;
        /// Asks for a ticket.
        [[nodiscard]] virtual std::shared_ptr<const Task> requestReviewFlow() = 0;
        /// Launches the rating dialog with `ticket`.
        [[nodiscard]] virtual std::shared_ptr<const Task> launchReviewFlow(const ReviewInfo& ticket) = 0;
    };

    /// A new client; it may outlive the service, whose steps then never finish.
    [[nodiscard]] virtual std::unique_ptr<Client> createClient() = 0;
};
