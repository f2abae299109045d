#include "engine/core/Context.h"

#include "engine/core/Engine.h"
#include "engine/core/Json.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/platform/Input.h"
#include "engine/platform/Report.h"
#include "engine/render/Screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

/// A service that notes when it goes, and whether a context was current then.
struct Noted {
    std::vector<std::string>* gone = nullptr;
    std::string name;
    void note(std::vector<std::string>& into, std::string as)
    {
        gone = &into;
        name = std::move(as);
    }
    ~Noted()
    {
        if (gone) {
            gone->push_back(name + (Context::currentOrNull() ? " in a context" : " in none"));
        }
    }
};
struct First : Noted {};
struct Second : Noted {};
/// Reaches for another service as it goes.
struct Late {
    ~Late() { (void)Context::current().get<First>(); }
};

TEST(ContextTest, AServiceIsMadeOnFirstUseOncePerTypeAndGoesWithItsContext)
{
    std::vector<std::string> gone;
    {
        Context context;
        EXPECT_EQ(context.find<First>(), nullptr);
        First& first = context.get<First>();
        EXPECT_EQ(&context.get<First>(), &first);
        EXPECT_EQ(context.find<First>(), &first);
        EXPECT_NE(static_cast<void*>(&context.get<Second>()), static_cast<void*>(&first));
        first.note(gone, "first");
        context.get<Second>().note(gone, "second");
        // Put in anew: the old one goes at once.
        context.emplace<Second>().name = "unnoted";
        EXPECT_EQ(gone, std::vector<std::string>{"second in a context"});
        context.get<Second>().note(gone, "second again");
    }
    // The last made first, while its context is still current.
    EXPECT_EQ(gone, (std::vector<std::string>{"second in a context", "second again in a context",
                                              "first in a context"}));
}

TEST(ContextTest, AServiceMadeWhileTheContextGoesGoesToo)
{
    auto context = std::make_unique<Context>();
    (void)context->get<Late>(); // its destructor makes a First, after First would have gone
    context.reset();
    SUCCEED(); // under the sanitizers: nothing leaks, nothing is used after it went
}

TEST(ContextTest, TheLastMadeIsCurrentAndOneGoingOutOfTurnLeavesTheOthersAsTheyWere)
{
    Context* outer = Context::currentOrNull(); // the test's own
    auto a = std::make_unique<Context>();
    EXPECT_EQ(Context::currentOrNull(), a.get());
    auto b = std::make_unique<Context>();
    EXPECT_EQ(Context::currentOrNull(), b.get());
    std::vector<std::string> gone;
    a->get<First>().note(gone, "a's");
    a.reset(); // out of turn, as an engine replaced by a newer one
    EXPECT_EQ(gone, std::vector<std::string>{"a's in a context"});
    EXPECT_EQ(Context::currentOrNull(), b.get());
    b.reset();
    EXPECT_EQ(Context::currentOrNull(), outer);
}

// Each engine is a run of its own: what one run draws, reads and notes never reaches another, and
// the one made before is current again once a nested one goes.
TEST(ContextTest, EachEngineHasFreshServicesOfItsOwn)
{
    Engine first;
    EXPECT_EQ(&Engine::current(), &first);
    EXPECT_EQ(first.context().engine(), &first);
    Random::seed(7);
    const int drawn = Random::range(0, 1'000'000);
    Report::set("scene", "first");
    Screen::setSize(300, 200);
    Resources::setRoot("/nowhere");
    Input::feedBack();
    {
        Engine second;
        EXPECT_EQ(&Engine::current(), &second);
        EXPECT_EQ(&Context::current(), &second.context());
        EXPECT_EQ(Report::figures(), Json::object());
        EXPECT_EQ(Screen::width(), Screen::HEADLESS_WIDTH);
        EXPECT_EQ(Screen::height(), Screen::HEADLESS_HEIGHT);
        EXPECT_NE(Resources::root(), "/nowhere");
        EXPECT_FALSE(Input::backPressed());
        Random::seed(7);
        EXPECT_EQ(Random::range(0, 1'000'000), drawn);
        Report::set("scene", "second");
    }
    EXPECT_EQ(&Engine::current(), &first);
    EXPECT_EQ(Report::figures()["scene"], "first");
    EXPECT_EQ(Screen::width(), 300);
    EXPECT_EQ(Resources::root(), "/nowhere");
    EXPECT_TRUE(Input::backPressed());
}

} // namespace
