/*
 * Tests the ad manager in two layers: the cutting of a value between two markers on fixed strings,
 * then the whole component against a local HTTP server and scripted services that record their
 * calls as text. A typical test routes a document, builds the manager, waits until the service has
 * had its first call, and then compares the manager's fields, the stored preferences and the
 * recorded calls. The web build gets a single skipped test instead.
 */
#include "monetization/AdsQuilloBest.h"

#ifdef __EMSCRIPTEN__
#include <gtest/gtest.h>

// Under node the web build has no threads for the local HTTP server and no browser fetch.
TEST(AdsQuilloBestTest, NeedsTheDesktop)
{
    GTEST_SKIP() << "needs a local HTTP server thread and web requests, which node cannot give the web build";
}
#else
#include "AdsFixture.h"
#include "engine/platform/UrlOpener.h"

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

using Ads = AdsQuilloBest;

// --- cutting the remote document ---

struct CutCase {
    const char* name;
    std::string_view source;
    std::string_view expected;
};

// GoogleTest finds this by argument type, and PrintToStringParamName turns its output into the
// test's name, so case names must be unique and made of letters, digits and underscores.
void PrintTo(const CutCase& c, std::ostream* out)
{
    *out << c.name;
}

class GetBetween : public ::testing::TestWithParam<CutCase> {};

TEST_P(GetBetween, CutsTheValueOrFallsBack)
{
    EXPECT_EQ(Ads::getBetween(GetParam().source, "<k>", "</k>"), GetParam().expected);
}

// The end marker counts only after the first start marker: in "</k>x<k>value</k>y</k>" the leading
// one is passed over and the next one ends the cut, giving "value". Two adjacent markers give an
// empty string, which is a found value and not the fallback.
INSTANTIATE_TEST_SUITE_P(Documents, GetBetween,
                         ::testing::Values(CutCase{"plain", "a<k>value</k>b", "value"},
                                           CutCase{"startTwice", "<k>first<k>second</k>", "first<k>second"},
                                           CutCase{"endBeforeAndAfter", "</k>x<k>value</k>y</k>", "value"},
                                           CutCase{"empty", "<k></k>", ""},
                                           CutCase{"noStart", "value</k>", Ads::FALLBACK},
                                           CutCase{"noEnd", "<k>value", Ads::FALLBACK},
                                           CutCase{"endOnlyBeforeStart", "</k><k>value", Ads::FALLBACK},
                                           CutCase{"nothing", "", Ads::FALLBACK}),
                         ::testing::PrintToStringParamName());

TEST(AdsQuilloBestTexts, TheFallbackNeverTurnsASwitchOn)
{
    // A switch missing from the document reads as the fallback, so if the two were equal, a failed
    // download would count as switched on.
    EXPECT_NE(Ads::FALLBACK, Ads::REMOTE_SWITCH_ON);
}

// --- the ad manager against a local server ---

namespace {

std::string wrap(const Ads::Markers& m, std::string_view value)
{
    return std::string(m.start) + std::string(value) + std::string(m.end);
}

// The six values stand between loose text and line breaks, in another order than in Values, so a
// cut that relied on position would fail.
const std::string FULL_DOCUMENT =
    "start-up\n" + wrap(Ads::APP_KEY_MARKERS, "key-123") + "\n" + wrap(Ads::SUSPEND_MARKERS, "on") +
    wrap(Ads::MORE_GAME_MARKERS, "https://more") + " text " + wrap(Ads::SHARE_TEXT_MARKERS, "Play it!") +
    wrap(Ads::RATE_US_MARKERS, "market://details?id=x") + wrap(Ads::FEEDBACK_MARKERS, "on") + "\n";

// Filled by position in valuesOf and in the case tables; as the fields are all strings, a changed
// order would still compile.
struct Values {
    std::string appKey, moreGame, body, rateUs, freed, suspend;
    bool operator==(const Values&) const = default;
};

Values valuesOf(const Ads& a)
{
    return {a.AppKey, a.UrlMoreGame, a.Body, a.UrlRateUs, a.Isfreed, a.IsIsuspend};
}

const std::string F(Ads::FALLBACK);
// Must stay below F: objects at namespace scope in one file are initialised in the order they are
// defined.
const Values ALL_FALLBACK{F, F, F, F, F, F};

} // namespace

using AdsQuilloBestTest = AdsFixture;

TEST_F(AdsQuilloBestTest, CutsTheSixValuesFromWhatTheServerSends)
{
    struct Case {
        const char* name;
        LocalHttpServer::Reply reply;
        Values expected;
    };
    // The cut runs from the first <appkey> to the first </appkey> after it, so the second start
    // marker stays inside the value.
    const std::string twiceStart = "<appkey>first<appkey>second</appkey>";
    const std::string endAround = "</suspend>x<suspend>off</suspend></suspend>";
    // The last two replies break the fixture's fetch limits: a delay of 2000 against 400 ms in
    // total, and 64 * 1024 = 65536 bytes against 4096.
    const Case cases[] = {
        {"whole",
         {200, FULL_DOCUMENT},
         {"key-123", "https://more", "Play it!", "market://details?id=x", "on", "on"}},
        {"startTwice", {200, twiceStart}, {"first<appkey>second", F, F, F, F, F}},
        {"endBeforeAndAfter", {200, endAround}, {F, F, F, F, F, "off"}},
        {"emptyValue", {200, "<feedback></feedback>"}, {F, F, F, F, "", F}},
        {"noMarkers", {200, "just some text"}, ALL_FALLBACK},
        {"errorPage", {500, "<html>Internal Server Error</html>"}, ALL_FALLBACK},
        {"emptyBody", {200, ""}, ALL_FALLBACK},
        {"tooSlow", {200, FULL_DOCUMENT, 2000}, ALL_FALLBACK},
        {"tooLarge", {200, "", 0, 64 * 1024}, ALL_FALLBACK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("/") + c.name;
        server.route(path, c.reply);
        Ads* manager = makeManager(server.url(path));
        runUntilStarted();
        EXPECT_EQ(valuesOf(*manager), c.expected);
        EXPECT_EQ(service->calls.front(), "init " + c.expected.appKey);
        // The store outlives the cases: the first leaves "on" here, so the second passes only if
        // the fallback is written over it.
        EXPECT_EQ(store->getString(std::string(Ads::SUSPEND_STATE), "unset"), c.expected.suspend);
        // The old manager must be gone before the next turn, because a second live one is refused.
        engine.destroy(&manager->gameObject());
        run(1);
    }
}

TEST_F(AdsQuilloBestTest, ARefusedConnectionOrNoAddressFallsBackAndStillStartsTheService)
{
    // A suspension left from an earlier run, so that the fallback has something to overwrite.
    store->setString(std::string(Ads::SUSPEND_STATE), "on");
    for (const std::string& url : {LocalHttpServer::refusedUrl(), std::string()}) {
        SCOPED_TRACE(url);
        Ads* manager = makeManager(url);
        runUntilStarted();
        EXPECT_EQ(valuesOf(*manager), ALL_FALLBACK);
        EXPECT_EQ(store->getString(std::string(Ads::SUSPEND_STATE), "unset"), F); // a suspension is cleared
        EXPECT_EQ(service->calls.front(), "init " + F);
        engine.destroy(&manager->gameObject());
        run(1);
    }
    // Falling back is a normal outcome and logs no error.
    EXPECT_TRUE(errors().empty());
}

TEST_F(AdsQuilloBestTest, StartsTheServicePreloadsAnInterstitialAndLoadsTheBanner)
{
    server.route("/doc", {200, FULL_DOCUMENT});
    makeManager(server.url("/doc"));
    runUntilStarted();
    // The wait ends after the first frame that leaves a recorded call, so this also requires the
    // four calls to come in that same frame, with init first.
    EXPECT_EQ(service->calls, (std::vector<std::string>{"init key-123", "loadInterstitial",
                                                        "shouldTrackNetworkState yes", "loadBanner top"}));
    EXPECT_EQ(service->figures().bannerRequests, 1);
}

TEST_F(AdsQuilloBestTest, TheFeedbackPanelShowsWhileTheSwitchIsOnAndThePlayerHasNotRated)
{
    struct Case {
        const char* freed;
        int ratedUs; ///< -1: never stored
        bool visible;
    };
    // The panel shows when the switch is exactly "on" and the stored rating is not 1: a stored 2
    // still shows it, while "On" fails on its capital letter.
    for (const Case& c : {Case{"on", -1, true}, Case{"on", 0, true}, Case{"on", 1, false},
                          Case{"on", 2, true}, Case{"On", -1, false}, Case{"", -1, false}}) {
        SCOPED_TRACE(std::string(c.freed) + " rated " + std::to_string(c.ratedUs));
        // The cases share one store, so the previous rating has to go before "never stored" can
        // hold.
        store->deleteKey(std::string(Ads::RATED_US));
        if (c.ratedUs >= 0) {
            store->setInt(std::string(Ads::RATED_US), c.ratedUs);
        }
        server.route("/doc", {200, wrap(Ads::FEEDBACK_MARKERS, c.freed)});
        GameObject* panel = engine.createObject("feedback");
        // Starts in the opposite state, so the check passes only if the manager itself switched
        // the panel.
        panel->setActive(!c.visible);
        Ads* manager = makeManager(server.url("/doc"), panel);
        runUntilStarted();
        EXPECT_EQ(panel->activeSelf(), c.visible);
        engine.destroy(&manager->gameObject());
        engine.destroy(panel);
        run(1);
    }
}

TEST_F(AdsQuilloBestTest, EachEndedVideoAddsTwoAndTheFacadeHearsWhoAskedForIt)
{
    Ads* manager = makeManager("");
    runUntilStarted();
    std::vector<std::string> heard;
    // The connections are kept in locals to stay subscribed until the test ends; they are declared
    // after `heard`, so they go before the list they write to.
    auto complete = facade->onRewardVideoComplete.connect(
        [&](const std::string& from) { heard.push_back("complete " + from); });
    auto close = facade->onRewardVideoClose.connect(
        [&](const std::string& from) { heard.push_back("close " + from); });

    manager->Showrewarded("relive");
    service->finishRewardedVideo(true);
    manager->Showrewarded();
    service->finishRewardedVideo(false);
    manager->Showrewarded("shop");
    service->finishRewardedVideo(true);
    manager->Showrewarded("again");
    service->finishRewardedVideo(true);

    // Three of the four videos ended, so the count goes 2, 2, 4, 6: the abandoned second one adds
    // nothing. It still raises close, with an empty name because Showrewarded was given none,
    // which shows that "relive" is not carried over.
    EXPECT_EQ(store->getInt(std::string(Ads::VIDEO_ENDED_COUNT), -1), 6);
    EXPECT_EQ(heard, (std::vector<std::string>{"complete relive", "close relive", "close ", "complete shop",
                                               "close shop", "complete again", "close again"}));
}

TEST_F(AdsQuilloBestTest, AnUnreadableVideoCountIsLeftAsItIs)
{
    store->setString(std::string(Ads::VIDEO_ENDED_COUNT), "seven");
    makeManager("");
    runUntilStarted();
    service->finishRewardedVideo(true);
    // Text that is no number is neither reset nor overwritten; the failure is logged once instead.
    EXPECT_EQ(store->getString(std::string(Ads::VIDEO_ENDED_COUNT), ""), "seven");
    EXPECT_EQ(errors().size(), 1u);
}

TEST_F(AdsQuilloBestTest, ClosedAdsReloadAndRestartTheVideoUnit)
{
    server.route("/doc", {200, FULL_DOCUMENT});
    makeManager(server.url("/doc"));
    runUntilStarted();
    // Drops the start-up calls, leaving just the answers to the two closings.
    service->calls.clear();
    service->interstitialClosed.raise();
    service->rewardedVideoClosed.raise();
    EXPECT_EQ(service->calls, (std::vector<std::string>{"loadInterstitial", "initRewardedVideo key-123",
                                                        "shouldTrackNetworkState yes"}));
}

TEST_F(AdsQuilloBestTest, RequestsReachTheServiceEvenBeforeItStarted)
{
    server.route("/late", {200, FULL_DOCUMENT, 300});
    Ads* manager = makeManager(server.url("/late"));
    manager->Showinterstitialplay();
    manager->Showrewarded();
    manager->Showrewarded("relive");
    manager->Showrewarded("coins", false);
    manager->hideBanner();
    // No frame has run since the manager was made, so there is no init in the list. The three
    // video forms differ: no name is recorded as unrewarded, a name alone as a plain request, and
    // a name with false as asked.
    EXPECT_EQ(service->calls,
              (std::vector<std::string>{"showInterstitial", "showRewardedVideo unrewarded",
                                        "showRewardedVideo", "showRewardedVideo asked", "hideBanner"}));
    EXPECT_EQ(Ads::Instence(), manager);
}

TEST_F(AdsQuilloBestTest, RateUsOpensTheLinkThenRemembersIt)
{
    server.route("/doc", {200, FULL_DOCUMENT});
    Ads* manager = makeManager(server.url("/doc"));
    runUntilStarted();
    std::vector<std::string> opened;
    // Takes the place of the real launcher and notes whether the rating was already stored when
    // the link opened. The first entry has no "(rated)", so the key is written after the opening;
    // the second link finds it set.
    UrlOpener::setLauncher([&](const std::vector<std::string>& argv) {
        const bool rated = store->hasKey(std::string(Ads::RATED_US));
        opened.push_back(argv.back() + (rated ? " (rated)" : ""));
        return true;
    });
    manager->RateUsButton();
    manager->MoreGameButton();
    EXPECT_EQ(opened, (std::vector<std::string>{"market://details?id=x", "https://more (rated)"}));
    EXPECT_EQ(store->getInt(std::string(Ads::RATED_US), 0), 1);
}

TEST_F(AdsQuilloBestTest, ShareOpensTheSheetAfterTheFrameWithSubjectAndBody)
{
    server.route("/doc", {200, FULL_DOCUMENT});
    Ads* manager = makeManager(server.url("/doc"));
    runUntilStarted();
    manager->Subject = "Stick Fight";
    manager->ShareClick();
    // The click alone opens nothing; the sheet needs the next frame.
    EXPECT_TRUE(shareSheet->shared.empty());
    run(1);
    ASSERT_EQ(shareSheet->shared.size(), 1u);
    EXPECT_EQ(shareSheet->shared[0], std::make_pair(std::string("Stick Fight"), std::string("Play it!")));
}

TEST_F(AdsQuilloBestTest, PausePassesOnToTheService)
{
    makeManager("");
    runUntilStarted();
    service->calls.clear();
    engine.setAppPaused(true);
    engine.setAppPaused(false);
    EXPECT_EQ(service->calls, (std::vector<std::string>{"setPaused yes", "setPaused no"}));
}

TEST_F(AdsQuilloBestTest, ASecondLiveAdManagerIsRefusedAndStartsNothing)
{
    Ads* manager = makeManager("");
    runUntilStarted();
    // makeManager points `service` at the newest object, so the first one is kept here for the
    // check below.
    ScriptedAdService* first = service;
    makeManager("");
    // Gives the refused manager a few frames in which a wrongly started service would show.
    run(3);
    EXPECT_EQ(Ads::Instence(), manager);
    EXPECT_EQ(errors().size(), 1u);
    EXPECT_TRUE(service->calls.empty());
    EXPECT_EQ(first->calls.front(), "init " + F);

    engine.destroy(&manager->gameObject());
    run(1);
    // The refused manager still exists but does not move up into the free place.
    EXPECT_EQ(Ads::Instence(), nullptr);
}
#endif
