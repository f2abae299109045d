/*
 * Loads a shared library by name into a table of function pointers and checks that the load gives
 * either a working table or nothing plus a single warning. The callback passed to the load binds
 * both pointers, the second under a name taken from the case. Each case has its own log capture,
 * so the lines counted belong to that load.
 */
#include "engine/platform/SharedLibrary.h"

#include "LogCapture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Two functions of SDL itself, which every build has at hand.
struct Probe {
    decltype(&SDL_GetVersion) getVersion = nullptr;
    decltype(&SDL_GetRevision) getRevision = nullptr;
};

TEST(SharedLibraryTest, OpensWhatIsThereAndGoesWithoutWhatIsNotWithOneWarning)
{
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the web build links every library in";
#else
    struct Case {
        const char* file;
        const char* revision; // the name `getRevision` is bound to
        bool opens;
        std::vector<std::string> warned; // parts of the one warning
    };
    // The third case names the same library as the first, where SDL_GetVersion does exist: one
    // missing function is enough to refuse the whole table.
    const Case cases[] = {
        {"libSDL2-2.0.so.0", "SDL_GetRevision", true, {}},
        {"libstickfight-no-such-library.so.0",
         "SDL_GetRevision",
         false,
         {"test probe: cannot load libstickfight-no-such-library.so.0", "going without"}},
        {"libSDL2-2.0.so.0",
         "SDL_NoSuchFunction",
         false,
         {"test probe: cannot load libSDL2-2.0.so.0: it has no SDL_NoSuchFunction"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.revision);
        LogCapture log;
        const auto probe =
            SharedLibrary::load<Probe>("test probe", c.file, [&](SharedLibrary& library, Probe& f) {
                library.bind(f.getVersion, "SDL_GetVersion");
                library.bind(f.getRevision, c.revision);
            });
        ASSERT_EQ(probe.has_value(), c.opens);
        if (probe) {
            SDL_version version{};
            probe->getVersion(&version);
            EXPECT_EQ(version.major, SDL_MAJOR_VERSION);
            EXPECT_STREQ(probe->getRevision(), SDL_GetRevision());
            EXPECT_TRUE(log.lines.empty());
            continue;
        }
        const auto warnings = log.of(Log::Level::Warning);
        // One line in total and one warning together mean that nothing was logged at another
        // level; the second assertion also guards the index below.
        ASSERT_EQ(log.lines.size(), 1u);
        ASSERT_EQ(warnings.size(), 1u);
        for (const std::string& part : c.warned) {
            EXPECT_NE(warnings[0].find(part), std::string::npos) << warnings[0];
        }
    }
#endif
}

} // namespace
