#include "engine/core/ContextScope.h"

#include "engine/core/Context.h"
#include "engine/core/Engine.h"
#include "engine/core/Json.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/Report.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A server runs its rooms' engines in turn from its own context: each room made in a scope of the
// server's stays out of the way, and in its own scope it is the engine the clocks and services
// read, while the server's context is current again after each.
TEST(ContextScopeTest, EnginesMadeInAScopeRunInTheirOwnScopesOnly)
{
    Context& server = Context::current(); // the test's own
    Report::set("who", "server");
    std::unique_ptr<Engine> a;
    std::unique_ptr<Engine> b;
    {
        const ContextScope keep(server);
        a = std::make_unique<Engine>();
        b = std::make_unique<Engine>();
    }
    EXPECT_EQ(&Context::current(), &server);
    EXPECT_EQ(Engine::currentOrNull(), nullptr);

    const auto run = [](Engine& engine, const char* who, double seconds) {
        const ContextScope scope(engine.context());
        EXPECT_EQ(&Engine::current(), &engine);
        engine.frame(seconds);
        Report::set("who", who);
        return Time::realtimeSinceStartup();
    };
    Random::seed(3);
    const int serverDraw = Random::range(0, 1'000'000);
    {
        const ContextScope scope(a->context());
        Random::seed(3);
        EXPECT_EQ(Random::range(0, 1'000'000), serverDraw);
    }
    EXPECT_DOUBLE_EQ(run(*a, "a", 0.5), 0.5);
    EXPECT_DOUBLE_EQ(run(*b, "b", 0.25), 0.25);
    EXPECT_DOUBLE_EQ(run(*a, "a", 0.5), 1.0);
    EXPECT_EQ(Report::figures()["who"], "server");
    {
        const ContextScope outer(a->context());
        {
            const ContextScope inner(b->context());
            EXPECT_EQ(&Engine::current(), b.get());
            EXPECT_EQ(Report::figures()["who"], "b");
        }
        EXPECT_EQ(&Engine::current(), a.get());
        EXPECT_EQ(Report::figures()["who"], "a");
    }
    // Either may go first, outside its scopes; the server's context stays current.
    a.reset();
    EXPECT_EQ(&Context::current(), &server);
    EXPECT_DOUBLE_EQ(run(*b, "b", 0.25), 0.5);
    b.reset();
    EXPECT_EQ(&Context::current(), &server);
    EXPECT_EQ(Report::figures()["who"], "server");
}

} // namespace
