/*
 * Runs web requests against a local server and checks the reported status, text and error, and
 * that dropping an unfinished request does not wait for its answer. A request starts when it is
 * constructed and is then polled through isDone, either by the bounded wait in finish or once per
 * frame from a routine. In the web build a single skipped test takes the place of all this.
 */
#include "engine/platform/WebRequest.h"

#ifdef __EMSCRIPTEN__
#include <gtest/gtest.h>

// Under node the requests would go through the browser's fetch, which node does not have, and the
// local server needs a thread.
TEST(WebRequestTest, NeedsABrowser)
{
    GTEST_SKIP() << "web requests in the web build run only in a browser";
}
#else
#include "LocalHttpServer.h"
#include "engine/EngineFixture.h"
#include "engine/core/Routine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace {

// The 500 ms total is well under the 3000 ms delay of the slow reply, and 4096 bytes is far under
// the 1048576 of the huge one, so both limits are sure to be hit.
constexpr WebRequest::Limits QUICK{.connectTimeoutMs = 2000, .totalTimeoutMs = 500, .maxBytes = 4096};

/// Waits (bounded) for the request's worker to finish; the game itself never does this.
void finish(const WebRequest& request)
{
    // Waits at most about 1000 times 5 ms, or 5 s, ten times the total timeout in QUICK. A failed
    // assertion leaves only this helper; the calling test carries on.
    for (int i = 0; i < 1000 && !request.isDone(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(request.isDone());
}

} // namespace

class WebRequestTest : public ::testing::Test {
protected:
    LocalHttpServer server;
};

TEST_F(WebRequestTest, ReportsTheAnswerItsStatusAndWhatWentWrong)
{
    struct Case {
        const char* path;
        LocalHttpServer::Reply reply;
        bool failed;
        long status;
        std::string text;
        std::string errorPart;
    };
    const Case cases[] = {
        {"/ok", {200, "hello"}, false, 200, "hello", ""},
        {"/empty", {200, ""}, false, 200, "", ""},
        {"/error", {500, "server error page"}, true, 500, "server error page", "500"},
        {"/missing", {404, "no such page"}, true, 404, "no such page", "404"},
        {"/slow", {200, "late", 3000}, true, 0, "", "timed out"},
        {"/huge", {200, "", 0, 1024 * 1024}, true, 200, "", "larger than 4096 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The route has to exist before the request is built, since building it starts the fetch.
        server.route(c.path, c.reply);
        WebRequest request(server.url(c.path), QUICK);
        finish(request);
        EXPECT_EQ(request.failed(), c.failed);
        EXPECT_EQ(request.status(), c.status);
        EXPECT_EQ(request.text(), c.text);
        if (c.errorPart.empty()) {
            EXPECT_EQ(request.error(), "");
        } else {
            EXPECT_NE(request.error().find(c.errorPart), std::string::npos) << request.error();
        }
    }
}

TEST_F(WebRequestTest, ARefusedConnectionOrNoAddressFailsWithNoAnswer)
{
    for (const std::string& url : {LocalHttpServer::refusedUrl(), std::string()}) {
        WebRequest request(url, QUICK);
        finish(request);
        EXPECT_TRUE(request.failed());
        EXPECT_EQ(request.status(), 0);
        EXPECT_EQ(request.text(), "");
        EXPECT_FALSE(request.error().empty());
    }
}

TEST_F(WebRequestTest, OnlyWebAddressesAreFetched)
{
    WebRequest request("file:///etc/hostname", QUICK);
    finish(request);
    EXPECT_TRUE(request.failed());
    EXPECT_EQ(request.text(), "");
}

TEST_F(WebRequestTest, DroppingARunningRequestCancelsIt)
{
    server.route("/slow", {200, "late", 5000});
    // QUICK is left out on purpose: its 500 ms total could end the request before it is dropped.
    auto request = std::make_unique<WebRequest>(server.url("/slow"));
    // Waits up to about a second for the server to see the request, so that the drop meets one
    // already under way.
    for (int i = 0; i < 200 && server.requests() == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(request->isDone());
    request.reset(); // returns at once; a join that waited for the answer would take 5 s
}

namespace {

/// Fetches an address in a routine, as the game's loaders do.
class Fetcher final : public Component {
public:
    std::string url;
    bool finished = false;

protected:
    void start() override { startRoutine("fetch", fetch()); }

private:
    Routine fetch()
    {
        // The request is a local of the coroutine, so destroying the suspended routine destroys
        // the request as well.
        WebRequest request(url);
        while (!request.isDone()) {
            co_await WaitForNextFrame{};
        }
        finished = true;
    }
};

} // namespace

class WebRequestFrames : public EngineFixture {
protected:
    LocalHttpServer server;
};

TEST_F(WebRequestFrames, FramesGoOnWhileARoutineWaitsForAnAnswer)
{
    server.route("/late", {200, "late", 5000});
    auto* fetcher = engine.createObject("fetcher")->addComponent<Fetcher>();
    // The address must be set before the routine first runs and reads it, hence before any frame.
    fetcher->url = server.url("/late");
    run(120);
    EXPECT_EQ(engine.frameCount(), 120);
    // Holds as long as the 120 frames take less than the 5000 ms by which the reply is delayed.
    EXPECT_FALSE(fetcher->finished);
    // Leaving the scene drops the routine and its request without waiting for the answer.
    engine.destroy(&fetcher->gameObject());
    run(1);
}
#endif
