/*
 * Hands out review tasks that stay open until a test finishes them. A client puts each task in the
 * service's `requests` or `launches` and returns the same object, so finishRequest and
 * finishLaunch complete the very task its caller polls.
 */
#include "engine/platform/ScriptedReviewService.h"

#include <algorithm>

namespace {

class ScriptedClient final : public ReviewService::Client {
public:
    explicit ScriptedClient(ScriptedReviewService& service) : service_(&service) {}

    std::shared_ptr<const ReviewService::Task> requestReviewFlow() override
    {
        auto task = std::make_shared<ReviewService::Task>();
        // With the service gone, the task is still returned but nothing can finish it.
        if (service_) {
            service_->requests.push_back(task);
        }
        return task;
    }
    std::shared_ptr<const ReviewService::Task> launchReviewFlow(const ReviewService::ReviewInfo&) override
    {
        auto task = std::make_shared<ReviewService::Task>();
        if (service_) {
            service_->launches.push_back(task);
        }
        return task;
    }

private:
    Ref<ScriptedReviewService> service_;
};

void finishOldest(std::vector<std::shared_ptr<ReviewService::Task>>& tasks, int error, int serial)
{
    // Finished tasks stay in the list and are skipped; with none open, the call does nothing.
    auto open = std::find_if(tasks.begin(), tasks.end(), [](const auto& t) { return !t->isDone; });
    if (open != tasks.end()) {
        (*open)->error = error;
        (*open)->ticket.serial = error == ReviewService::NO_ERROR ? serial : 0;
        (*open)->isDone = true;
    }
}

} // namespace

std::unique_ptr<ReviewService::Client> ScriptedReviewService::createClient()
{
    ++clientsCreated;
    return std::make_unique<ScriptedClient>(*this);
}

void ScriptedReviewService::finishRequest(int error)
{
    // Requests finished one at a time without error get serials 1, 2, 3, as the list never shrinks
    // here.
    finishOldest(requests, error, static_cast<int>(requests.size()));
}

void ScriptedReviewService::finishLaunch(int error)
{
    finishOldest(launches, error, 0);
}
