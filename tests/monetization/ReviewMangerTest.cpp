/*
 * Counts starts of the game and checks on which of them ReviewManger asks for a review. A scripted
 * service records requests and launches and completes them when the test says so, which lets a
 * test look at the state between the two steps. The launch count lives in the store, so it carries
 * over from one manager to the next, and ReviewM() asks directly, whatever the count.
 */
#include "monetization/ReviewManger.h"

#ifdef __EMSCRIPTEN__
#include <gtest/gtest.h>

// Under node the web build has no threads for the local HTTP server and no browser fetch.
TEST(ReviewMangerTest, NeedsTheDesktop)
{
    GTEST_SKIP() << "needs a local HTTP server thread and web requests, which node cannot give the web build";
}
#else
#include "AdsFixture.h"
#include "engine/platform/ScriptedReviewService.h"

class ReviewMangerTest : public AdsFixture {
protected:
    ReviewMangerTest() { review = engine.createObject("services")->addComponent<ScriptedReviewService>(); }

    /// One start of the game: a splash scene with the review prompt.
    ReviewManger* startGame()
    {
        auto* manager = engine.createObject("splash")->addComponent<ReviewManger>();
        // The counting and the request have happened once this one frame has run.
        run(1);
        return manager;
    }
    [[nodiscard]] int launchCount() const
    {
        // The default of -1 tells a count that was never stored from a stored 0.
        return store->getInt(std::string(ReviewManger::LAUNCH_COUNT), -1);
    }

    ScriptedReviewService* review = nullptr;
};

TEST_F(ReviewMangerTest, AsksOnTheFirstAndThirdStartOnly)
{
    // Running totals after each start, not requests per start: the first makes one, the second
    // none, the third makes the second, and later starts add nothing.
    const std::size_t expectedRequests[] = {1, 1, 2, 2, 2};
    for (int start = 1; start <= 5; ++start) {
        SCOPED_TRACE(start);
        ReviewManger* manager = startGame();
        EXPECT_EQ(launchCount(), start);
        EXPECT_EQ(review->requests.size(), expectedRequests[start - 1]);
        // Removes this start's manager, so the next pass begins with a new one and shares just the
        // stored count.
        engine.destroy(&manager->gameObject());
        run(1);
    }
}

TEST_F(ReviewMangerTest, ACountLeftByAnEarlierRunOfTwoAsksNext)
{
    store->setInt(std::string(ReviewManger::LAUNCH_COUNT), 2);
    startGame();
    EXPECT_EQ(launchCount(), 3);
    EXPECT_EQ(review->requests.size(), 1u);
}

TEST_F(ReviewMangerTest, AnUnreadableCountIsLeftAloneAndAsksNothing)
{
    // Text under the count's key cannot be read as a number; it must not be overwritten by a fresh
    // count.
    store->setString(std::string(ReviewManger::LAUNCH_COUNT), "many");
    startGame();
    EXPECT_EQ(store->getString(std::string(ReviewManger::LAUNCH_COUNT), ""), "many");
    EXPECT_TRUE(review->requests.empty());
    EXPECT_EQ(errors().size(), 1u);
}

TEST_F(ReviewMangerTest, ATicketLaunchesTheDialogAndAFailedRequestLaunchesNothing)
{
    startGame();
    review->finishRequest(3); // the service's error
    run(2);
    EXPECT_TRUE(review->launches.empty());

    ReviewManger* manager = startGame(); // second start: no request of its own
    manager->ReviewM();
    // One request is from the first start and one from the ReviewM() call; the second start added
    // none.
    ASSERT_EQ(review->requests.size(), 2u);
    run(1);
    EXPECT_TRUE(review->launches.empty()); // waits for the ticket
    review->finishRequest();
    run(1);
    ASSERT_EQ(review->launches.size(), 1u);
    review->finishLaunch();
    run(1);
}

TEST_F(ReviewMangerTest, OverlappingRequestsEachHaveTheirOwnClient)
{
    ReviewManger* manager = startGame();
    manager->ReviewM();
    // The request from the start is still open when ReviewM() makes another, so each needs a
    // client of its own.
    EXPECT_EQ(review->clientsCreated, 2);
    // Two calls, one for each open request; both must then go on to their own launch.
    review->finishRequest();
    review->finishRequest();
    run(1);
    EXPECT_EQ(review->launches.size(), 2u);
}
#endif
