#include "engine/platform/UrlOpener.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Argv = std::vector<std::string>;

// Every command line that would have run, and every warning.
class UrlOpenerTest : public ::testing::Test {
protected:
    UrlOpenerTest()
    {
        UrlOpener::setLauncherForTests([this](const Argv& argv) {
            launched.push_back(argv);
            return launcherSucceeds;
        });
        Log::setQuiet(true);
        previousSink = Log::setSink([this](Log::Level level, std::string_view line) {
            if (level == Log::Level::Warning) {
                warnings.emplace_back(line);
            }
        });
    }
    ~UrlOpenerTest() override
    {
        Log::setSink(previousSink);
        Log::setQuiet(false);
        UrlOpener::setLauncherForTests({});
    }

    std::vector<Argv> launched;
    std::vector<std::string> warnings;
    bool launcherSucceeds = true;
    Log::Sink previousSink;
};

TEST_F(UrlOpenerTest, WebAndStoreLinksGoToTheHandlerAsOneArgument)
{
    const std::string links[] = {
        "https://example.org/stickfight",   "http://example.org",
        "HTTPS://EXAMPLE.ORG/Page?q=1&r=2", "market://details?id=org.stickfight.game",
        "Market://search?q=pub:Studio",
    };
    for (const std::string& link : links) {
        SCOPED_TRACE(link);
        launched.clear();
        EXPECT_TRUE(UrlOpener::isAllowed(link));
        EXPECT_TRUE(UrlOpener::open(link));
        EXPECT_EQ(launched, (std::vector<Argv>{{"xdg-open", link}}));
    }
    EXPECT_TRUE(warnings.empty());
}

TEST_F(UrlOpenerTest, ShellCharactersReachTheHandlerUninterpreted)
{
    const std::string links[] = {
        "https://x.org/;rm -rf ~",
        "https://x.org/$(id)",
        "https://x.org/`id`",
        "https://x.org/a|b&c>d<e",
        "https://x.org/'quoted' \"twice\"",
        "https://x.org/\\n*?",
    };
    for (const std::string& link : links) {
        SCOPED_TRACE(link);
        launched.clear();
        EXPECT_TRUE(UrlOpener::open(link));
        ASSERT_EQ(launched.size(), 1u);
        ASSERT_EQ(launched[0].size(), 2u);
        EXPECT_EQ(launched[0][1], link);
    }
}

TEST_F(UrlOpenerTest, OtherLinksAreRefusedWithAWarningAndRunNothing)
{
    const std::string links[] = {
        "",
        "file:///etc/passwd",
        "FILE:///etc/passwd",
        "javascript:alert(1)",
        "JavaScript://%0aalert(1)",
        "data:text/html,<b>hi</b>",
        "intent://scan#Intent;scheme=zxing;end",
        "example.org",
        "://example.org",
        "-https://example.org",
        "--help",
        " https://example.org",
        "https://example.org/\nsecond line",
        std::string("https://example.org/\0hidden", 27),
        "https://example.org/\x1b[31m",
        "https://example.org/\x7f",
        "https:example.org",
        "https://",
        "market:details?id=x",
        "mailto:someone@example.org",
    };
    for (const std::string& link : links) {
        SCOPED_TRACE(link);
        warnings.clear();
        EXPECT_FALSE(UrlOpener::isAllowed(link));
        EXPECT_FALSE(UrlOpener::open(link));
        ASSERT_EQ(warnings.size(), 1u);
        // The warning shows no control character of the link.
        for (char c : warnings[0]) {
            EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7f);
        }
    }
    EXPECT_TRUE(launched.empty());
}

TEST_F(UrlOpenerTest, AHandlerThatCannotStartIsReported)
{
    launcherSucceeds = false;
    EXPECT_FALSE(UrlOpener::open("https://example.org"));
    EXPECT_EQ(launched.size(), 1u);
}

} // namespace
