/*
 * Runs the analytics calls and checks that they log nothing, then presses the community and store
 * link buttons and compares the sounds played and the addresses opened. The fixture gives
 * UrlOpener a launcher that records addresses, so a test can read in `opened` what a press would
 * have handed to the system. The remaining tests cover the store link for a given platform name
 * and an object that must outlive a scene load. The web build gets one skipped test instead.
 */
#include "monetization/FbAnalytics.h"
#include "monetization/UmengManager.h"
#include "monetization/fb.h"
#include "monetization/gp.h"

#ifdef __EMSCRIPTEN__
#include <gtest/gtest.h>

// Under node the web build has no threads for the ads fixture's local HTTP server.
TEST(AnalyticsTest, NeedsTheDesktop)
{
    GTEST_SKIP() << "needs a local HTTP server thread, which node cannot give the web build";
}
#else
#include "AdsFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/Application.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "fight/SoundManager.h"

#include <string>
#include <vector>

class AnalyticsTest : public AdsFixture {
protected:
    AnalyticsTest()
    {
        // The address is the last element of the argument list; returning true reports that the
        // launch worked.
        UrlOpener::setLauncher([this](const std::vector<std::string>& argv) {
            opened.push_back(argv.back());
            return true;
        });
    }

    /// A button with the link component `C`, tapped once.
    template <class C> void tap()
    {
        GameObject* o = engine.createObject("link");
        o->addComponent<RectTransform>();
        bool tappedBefore = false;
        auto* button = o->addComponent<Button>();
        // Attached before the link component is added, so a component that cleared the button's
        // listeners would leave `tappedBefore` false.
        button->onClick.attach([&] { tappedBefore = true; });
        o->addComponent<C>();
        button->press();
        EXPECT_TRUE(tappedBefore); // joined, not replaced
    }
    [[nodiscard]] std::vector<std::string> clicks() const
    {
        std::vector<std::string> names;
        // A null clip is listed as "(null)", so a sound that failed to load shows up as a mismatch
        // against "click" instead of being dereferenced.
        for (const auto& clip : SoundManager::instance().getOneShotAudio()->oneShots()) {
            names.push_back(clip ? clip->name() : "(null)");
        }
        return names;
    }

    std::vector<std::string> opened;
};

TEST_F(AnalyticsTest, AnalyticsCallsReturnWithoutEffect)
{
    FbAnalytics::LogAppEvent("endless_over");
    FbAnalytics::LogAppEvent("endless_over", 3.5f, {});
    FbAnalytics::LogAppEvent("endless_over", std::nullopt, {{"kills", std::string("12")}});
    FbAnalytics::LogPurchase(0.99f, "EUR", {{"item", 1.0}});
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(AnalyticsTest, TheCommunityButtonClicksThenOpensItsPage)
{
    tap<fb>();
    EXPECT_EQ(clicks(), std::vector<std::string>{"click"});
    EXPECT_EQ(opened, std::vector<std::string>{fb::LINK});
}

TEST_F(AnalyticsTest, TheStoreButtonOnADesktopClicksAndOpensNothing)
{
    // The outcome depends on the platform: "Android" has a store link, so the empty `opened` below
    // can be expected only elsewhere.
    ASSERT_NE(Application::platform(), "Android");
    tap<gp>();
    EXPECT_EQ(clicks(), std::vector<std::string>{"click"});
    EXPECT_TRUE(opened.empty());
}

TEST(StoreLinks, OnePerPlatformThatHasAStore)
{
    EXPECT_EQ(gp::storeLink("Android"), std::string(gp::ANDROID_PREFIX) + Application::identifier());
    EXPECT_EQ(gp::storeLink("iOS"), gp::IPHONE_LINK);
    EXPECT_EQ(gp::storeLink("Linux"), "");
    EXPECT_TRUE(UrlOpener::isAllowed(gp::storeLink("Android")));
    EXPECT_TRUE(UrlOpener::isAllowed(gp::IPHONE_LINK));
    EXPECT_TRUE(UrlOpener::isAllowed(fb::LINK));
}

TEST_F(AnalyticsTest, UmengKeepsItsObjectAcrossScenes)
{
    GameObject* o = engine.createObject("umeng");
    o->addComponent<UmengManager>();
    engine.scenes().registerScene("Other", [](Engine&) {});
    engine.scenes().loadSceneNow("Other");
    // Compares pointers, so a new object under the same name would not pass.
    EXPECT_EQ(engine.find("umeng"), o);
}
#endif
