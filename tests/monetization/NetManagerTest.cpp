/*
 * Loads addresses from a local HTTP server through NetManager and checks what the finish callback
 * receives and what is logged. load() starts the routine on the shared instance, runs frames until
 * the callback has been called and returns its text. An empty optional means failure, whereas an
 * empty string is a valid answer. The loader itself must stay the same object through a scene
 * load.
 */
#include "monetization/NetManager.h"

#ifdef __EMSCRIPTEN__
#include <gtest/gtest.h>

// Under node the web build has no threads for the local HTTP server and no browser fetch.
TEST(NetManagerTest, NeedsTheDesktop)
{
    GTEST_SKIP() << "needs a local HTTP server thread and web requests, which node cannot give the web build";
}
#else
#include "LocalHttpServer.h"
#include "engine/EngineFixture.h"

#include <chrono>
#include <optional>
#include <string>
#include <thread>

class NetManagerTest : public EngineFixture {
protected:
    /// Loads `url` through the loader and runs frames (bounded) until `finish` was called.
    std::optional<std::string> load(const std::string& url)
    {
        // Kept apart from `received`, because an empty optional alone could mean either a failed
        // load or one that has not finished.
        bool called = false;
        std::optional<std::string> received;
        NetManager::Instance()->startRoutine("load", NetManager::loadUrl(url, [&](const auto& text) {
                                                 called = true;
                                                 received = text;
                                             }));
        // The request needs real time, which frames alone may not use up, so each pass also sleeps
        // 2 ms. The limit of 1000 passes, about two seconds at least, keeps a lost callback from
        // hanging the test.
        for (int i = 0; i < 1000 && !called; ++i) {
            run(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_TRUE(called);
        return received;
    }

    LocalHttpServer server;
};

TEST_F(NetManagerTest, TheLoaderIsOneObjectKeptAcrossScenes)
{
    NetManager* loader = NetManager::Instance();
    EXPECT_EQ(NetManager::Instance(), loader);
    EXPECT_EQ(loader->gameObject().name(), NetManager::OBJECT_NAME);
    engine.scenes().registerScene("Other", [](Engine&) {});
    engine.scenes().loadSceneNow("Other");
    EXPECT_EQ(NetManager::Instance(), loader);
}

TEST_F(NetManagerTest, ASuccessHandsTheTextEvenWhenEmpty)
{
    server.route("/text", {200, "remote text"});
    server.route("/empty", {200, ""});
    EXPECT_EQ(load(server.url("/text")), "remote text");
    EXPECT_EQ(load(server.url("/empty")), "");
    EXPECT_TRUE(errors().empty());
}

TEST_F(NetManagerTest, AFailureHandsNoTextAndLogsOneErrorNamingTheAddress)
{
    server.route("/broken", {500, "error page"});
    server.route("/gone", {404, "not here"});
    // Covers two error statuses and a refused connection, where no response arrives at all.
    for (const std::string& url :
         {server.url("/broken"), server.url("/gone"), LocalHttpServer::refusedUrl()}) {
        SCOPED_TRACE(url);
        // Cleared for each address, so the single error expected below belongs to this load.
        log.lines.clear();
        EXPECT_EQ(load(url), std::nullopt);
        ASSERT_EQ(errors().size(), 1u);
        EXPECT_TRUE(errors()[0].starts_with("NetManager: could not load " + url + ": ")) << errors()[0];
    }
}
#endif
