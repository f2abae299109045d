/*
 * Checks which links are handed to the system's link handler, how they are passed, and what
 * happens to the handler process afterwards. The fixture swaps in a launcher that records each
 * command line instead of running it, and a log sink that keeps the warnings, so the link tests
 * start no process. The last test uses no fixture: it puts a script named xdg-open first on the
 * PATH, opens a link, waits for the child to exit and then has it collected.
 */
#include "engine/platform/UrlOpener.h"

#include "ScopedEnv.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

using Argv = std::vector<std::string>;

// Every command line that would have run, and every warning.
class UrlOpenerTest : public ::testing::Test {
protected:
    UrlOpenerTest()
    {
        UrlOpener::setLauncher([this](const Argv& argv) {
            launched.push_back(argv);
            return launcherSucceeds;
        });
        Log::setQuiet(true);
        // The old sink is kept because the new one captures this fixture and must be gone before
        // the fixture is. Lines below or above warning level are dropped, so they cannot upset the
        // counts in the tests.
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
    // The link must arrive as a single argument, byte for byte. If a shell or a split at spaces
    // came between, the first link would turn into several words.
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
    // The length 27 is given because a plain literal would end at the zero byte: 20 characters of
    // address, the zero itself and 6 for "hidden".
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
        // The list was cleared before both calls, so a refused link gives one warning for the
        // pair, not one from each. The assertion also guards the index below.
        ASSERT_EQ(warnings.size(), 1u);
        // The warning shows no control character of the link.
        for (char c : warnings[0]) {
            // Where char is signed, bytes above 0x7f are negative and would pass for control
            // characters without the cast.
            EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7f);
        }
    }
    EXPECT_TRUE(launched.empty());
}

TEST_F(UrlOpenerTest, AHandlerThatCannotStartIsReported)
{
    launcherSucceeds = false;
    EXPECT_FALSE(UrlOpener::open("https://example.org"));
    // The launcher was reached once, so the false result comes from the failed start and not from
    // a refusal of the link.
    EXPECT_EQ(launched.size(), 1u);
}

// Whether a child of this process has exited and waits to be collected (a zombie); collects nothing.
bool zombieChild()
{
    // With WNOHANG, waitid also returns 0 when children exist but none has exited. The process id
    // then stays 0, which is why the struct starts zeroed and both conditions are tested. WNOWAIT
    // leaves the child to be collected later.
    siginfo_t info{};
    return waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0;
}

// The real handler, a stand-in `xdg-open` that exits at once: it is collected on the next frame, not
// left a zombie until the next link.
TEST(UrlOpenerChildrenTest, AnExitedHandlerIsCollectedWithoutANextLink)
{
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "needs child processes, which WebAssembly under node cannot start";
#endif
    namespace fs = std::filesystem;
    // mkdtemp replaces the six X characters in place, so this must be a writable string, and it
    // holds the real directory path afterwards.
    std::string pattern = (fs::temp_directory_path() / "url-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    std::ofstream(dir / "xdg-open") << "#!/bin/sh\nexit 0\n";
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    // The directory goes in front so that the script is found before an installed xdg-open. An
    // unset PATH gives a null pointer, which must not be appended to a string.
    const ScopedEnv standIn("PATH", dir.string() + ":" + (path ? path : ""));

    EXPECT_TRUE(UrlOpener::open("https://example.org"));
    // Bounded: the stand-in exits at once.
    for (int i = 0; i < 500 && !zombieChild(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(zombieChild());
    UrlOpener::reapExited();
    EXPECT_FALSE(zombieChild());
    siginfo_t info{};
    // A child still running would give 0 here; -1 with ECHILD means that none exists, running or
    // exited.
    EXPECT_EQ(waitid(P_ALL, 0, &info, WEXITED | WNOHANG), -1); // no child left at all
    EXPECT_EQ(errno, ECHILD);

    fs::remove_all(dir);
}

} // namespace
