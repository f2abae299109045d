/*
 * Counts starts in the preference store and runs the rating request as a routine. `start` launches
 * it on chosen counts and `ReviewM` on demand; the routine first obtains a ticket from the
 * service, then launches the dialog with it, waiting frame by frame for both tasks.
 */
#include "monetization/ReviewManger.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "services/Data.h"

#include <climits>
#include <optional>
#include <string>

void ReviewManger::start()
{
    const std::optional<int> stored = Data::getLaunchCount();
    // An unreadable count is not overwritten: starting again from 1 would lose the real count and
    // ask the player again.
    if (!stored) {
        Log::error("ReviewManger: the stored start count cannot be read; it is left as it is");
        return;
    }
    if (*stored == INT_MAX) {
        return; // counted as far as it goes; neither 1 nor 3 again
    }
    CountLunch = *stored + 1;
    Data::saveLaunchCount(CountLunch);
    // The decision uses the count read back from the store; an unreadable one becomes 0, which
    // asks for nothing.
    const int count = Data::getLaunchCount().value_or(0);
    if (count == 1 || count == 3) {
        Log::info("ReviewManger: start " + std::to_string(count) + ", asking for the rating dialog");
        startRoutine("RequestInfo", RequestInfo());
    }
}

void ReviewManger::ReviewM()
{
    startRoutine("RequestInfo", RequestInfo());
}

Routine ReviewManger::RequestInfo()
{
    ReviewService* service = gameObject().getComponent<ReviewService>();
    if (!service) {
        service = engine().findObjectOfType<ReviewService>();
    }
    if (!service) {
        co_return;
    }
    // Each request keeps a client of its own, so an overlapping request cannot take it away.
    const std::shared_ptr<ReviewService::Client> client = service->createClient();
    _reviewManager = client;
    const std::shared_ptr<const ReviewService::Task> request = client->requestReviewFlow();
    while (!request->isDone) {
        co_await WaitForNextFrame{};
    }
    if (request->error != ReviewService::NO_ERROR) {
        co_return;
    }
    playReviewInfo = request->ticket;
    // No wait lies between storing the ticket and using it, so an overlapping request cannot swap
    // it in between.
    const std::shared_ptr<const ReviewService::Task> launch = client->launchReviewFlow(*playReviewInfo);
    while (!launch->isDone) {
        co_await WaitForNextFrame{};
    }
    playReviewInfo.reset();
}
