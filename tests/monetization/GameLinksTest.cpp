/*
 * Checks where the game's links lead when no start-up document supplies them, and when a supplied
 * value may replace a built-in page. The fixture starts an ad manager without a document, records
 * each address given to the link opener and reads the toast that reports a failure. Flipping
 * `opens` makes the launcher refuse, which drives the toast path. The parameterized suite calls
 * GameLinks::linkOr directly and needs no engine, and the last test goes through the built-in
 * pages themselves.
 */
#include "monetization/GameLinks.h"

#ifdef __EMSCRIPTEN__
#include <gtest/gtest.h>

TEST(GameLinksTest, NeedsTheDesktop)
{
    GTEST_SKIP() << "needs a local HTTP server thread and web requests, which node cannot give the web build";
}
#else
#include "AdsFixture.h"
#include "LogCapture.h"
#include "engine/platform/Application.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toast.h"
#include "monetization/fb.h"
#include "monetization/gp.h"

#include <ostream>
#include <string>
#include <vector>

namespace {
/// The ad manager with no start-up document, and a link opener that records what it is given.
class GameLinksTest : public AdsFixture {
protected:
    GameLinksTest()
    {
        // The address is recorded before the result is returned, so `opened` also lists links
        // whose launch is reported as failed. `opens` is read at each call, which lets a test
        // change it after the manager has started.
        UrlOpener::setLauncher([this](const std::vector<std::string>& argv) {
            opened.push_back(argv.back());
            return opens;
        });
    }

    AdsQuilloBest* startWithout()
    {
        AdsQuilloBest* manager = makeManager(""); // no --ads-url, or offline: every value falls back
        // The tests use the manager's links straight after this returns, so the start-up has to be
        // over first.
        runUntilStarted();
        return manager;
    }
    [[nodiscard]] std::string toast() const
    {
        // Gives an empty text both when no toast exists and when the toast has nothing to say, so
        // tests can compare with "" in either case.
        const Toast* t = engine.findObjectOfType<Toast>();
        return t ? t->note() : std::string();
    }
    template <class C> void tap()
    {
        GameObject* o = engine.createObject("link");
        o->addComponent<RectTransform>();
        o->addComponent<Button>();
        o->addComponent<C>();
        o->getComponent<Button>()->press();
    }

    bool opens = true; ///< whether the system's handler starts
    std::vector<std::string> opened;
};

TEST_F(GameLinksTest, RateUsAndMoreGamesOpenTheGamesOwnPagesWithoutADocument)
{
    AdsQuilloBest* manager = startWithout();
    manager->RateUsButton();
    manager->MoreGameButton();
    // Compares the whole list, so the order of the two presses counts and an extra launch would
    // fail too.
    EXPECT_EQ(opened, (std::vector<std::string>{std::string(GameLinks::RATE_US),
                                                std::string(GameLinks::MORE_GAMES)}));
    EXPECT_EQ(toast(), "");
    // The document's own fallback texts stay as they were read.
    EXPECT_EQ(manager->UrlRateUs, AdsQuilloBest::FALLBACK);
}

TEST_F(GameLinksTest, ShareOffersTheBuiltInTextWithTheGamesPageWithoutADocument)
{
    AdsQuilloBest* manager = startWithout();
    manager->Subject = "Stick Fight";
    manager->ShareClick();
    run(1);
    // Stops the test here if nothing was shared, since the next lines index the first entry.
    ASSERT_EQ(shareSheet->shared.size(), 1u);
    EXPECT_EQ(shareSheet->shared[0].first, "Stick Fight");
    EXPECT_EQ(shareSheet->shared[0].second, GameLinks::SHARE_TEXT);
    EXPECT_NE(shareSheet->shared[0].second.find(GameLinks::PAGE), std::string::npos);
}

TEST_F(GameLinksTest, ALinkThatCannotBeOpenedSaysSoInAToast)
{
    AdsQuilloBest* manager = startWithout();
    opens = false; // no browser to hand it to
    manager->MoreGameButton();
    EXPECT_EQ(toast(), "Could not open " + std::string(GameLinks::MORE_GAMES));
    // Turns the toast's seconds into frames at 60 a second, plus two frames of margin: a toast of
    // 2 seconds would get 122 frames.
    run(static_cast<int>(Toast::SECONDS * 60) + 2);
    EXPECT_EQ(toast(), ""); // short: it goes by itself
}

TEST_F(GameLinksTest, TheCommunityButtonOpensTheGamesOwnPageAndTheStoreButtonSaysWhyItOpensNothing)
{
    tap<fb>();
    EXPECT_EQ(opened, std::vector<std::string>{std::string(GameLinks::COMMUNITY)});
    ASSERT_NE(Application::platform(), "Android");
    tap<gp>();
    // The one entry is still the community page from the first tap; the store button added none
    // and explained itself in the toast.
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(toast(), gp::NO_STORE);
}

// One row of the table: `opened` is the address expected back from linkOr for the value in
// `given`.
struct DocumentLinkCase {
    const char* name;
    std::string_view given; ///< the document's value
    std::string_view opened;
};

// GoogleTest finds this by argument type, and PrintToStringParamName uses its output as the test's
// suffix. Each `name` must therefore be unique in the table and hold only letters, digits or
// underscores.
void PrintTo(const DocumentLinkCase& c, std::ostream* out)
{
    *out << c.name;
}

class DocumentLink : public ::testing::TestWithParam<DocumentLinkCase> {
protected:
    LogCapture log;
};

TEST_P(DocumentLink, ReplacesTheBuiltInPageOnlyWithALinkThatMayBeOpened)
{
    // The fallback is the same for each row, so a result other than RATE_US means the given value
    // was accepted. The "file" row comes back as RATE_US, while the "store" row's market link
    // comes back unchanged.
    EXPECT_EQ(GameLinks::linkOr(GetParam().given, GameLinks::RATE_US), GetParam().opened);
}

INSTANTIATE_TEST_SUITE_P(
    Values, DocumentLink,
    ::testing::Values(DocumentLinkCase{"missing", AdsQuilloBest::FALLBACK, GameLinks::RATE_US},
                      DocumentLinkCase{"empty", "", GameLinks::RATE_US},
                      DocumentLinkCase{"script", "javascript:alert(1)", GameLinks::RATE_US},
                      DocumentLinkCase{"file", "file:///etc/passwd", GameLinks::RATE_US},
                      DocumentLinkCase{"web", "https://example.org/rate", "https://example.org/rate"},
                      DocumentLinkCase{"store", "market://details?id=x", "market://details?id=x"}),
    ::testing::PrintToStringParamName());

TEST(GameLinksPages, EveryBuiltInPageIsTheGamesOwnAndMayBeOpened)
{
    for (std::string_view link : {GameLinks::PAGE, GameLinks::RATE_US, GameLinks::MORE_GAMES,
                                  GameLinks::COMMUNITY, GameLinks::IPHONE_STORE}) {
        // The slash that ends the prefix matters: without it, a longer host name beginning with
        // the same letters would also match.
        EXPECT_TRUE(link.starts_with("https://stickfight.example/")) << link;
        EXPECT_TRUE(UrlOpener::isAllowed(link)) << link;
    }
    // The Android store link is not among the game's own pages, so it is checked for permission to
    // open but not for the prefix.
    EXPECT_TRUE(UrlOpener::isAllowed(gp::storeLink("Android")));
}
} // namespace
#endif
