/*
 * Writes different cache files and checks the settings that RemoteConfig::init reads from them.
 * Each test works in its own scratch data directory, writes a file if it needs one, calls init and
 * then reads the values through Instance(). Values that are absent or unusable must end up at the
 * defaults, and the captured log shows whether that happened quietly or with warnings.
 */
#include "monetization/RemoteConfig.h"

#include "LogCapture.h"
#include "services/PathHelper.h"
#include "services/ScratchDataDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

class RemoteConfigTest : public ::testing::Test {
protected:
    ScratchDataDir data; ///< an empty one: no cache file yet

    static void writeCache(const std::string& text)
    {
        // A file stream does not create missing directories, so this has to come before the write.
        std::filesystem::create_directories(PathHelper::CACHE_DATA_DIRECTORY());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // init reads it.
        std::ofstream(PathHelper::CACHE_REMOTE_CONFIG_FILE()) << text;
    }
    static void expectDefaults(const RemoteConfig& r)
    {
        EXPECT_EQ(r.interstitial_pause_interval, 60.0f);
        EXPECT_EQ(r.interstitial_level_interval, 3);
        EXPECT_EQ(r.interstitial_level_show, 5);
        EXPECT_EQ(r.interstitial_time_interval, 120.0f);
    }

    LogCapture log;
};

TEST_F(RemoteConfigTest, WithoutACacheFileTheDefaultsLoadQuietly)
{
    RemoteConfig::init();
    ASSERT_NE(RemoteConfig::Instance(), nullptr);
    expectDefaults(*RemoteConfig::Instance());
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(RemoteConfigTest, ACacheFileGivesItsValuesAndAbsentKeysKeepTheDefaults)
{
    writeCache(R"({"interstitial_level_show": 2, "interstitial_pause_interval": 12.5})");
    RemoteConfig::init();
    const RemoteConfig& r = *RemoteConfig::Instance();
    EXPECT_EQ(r.interstitial_level_show, 2);
    EXPECT_EQ(r.interstitial_pause_interval, 12.5f);
    EXPECT_EQ(r.interstitial_level_interval, 3);
    EXPECT_EQ(r.interstitial_time_interval, 120.0f);

    // The second init must not keep 2 and 12.5 from the first file: an empty object brings back
    // all four defaults.
    writeCache("{}");
    RemoteConfig::init();
    expectDefaults(*RemoteConfig::Instance());
}

TEST_F(RemoteConfigTest, ABrokenCacheFileFallsBackWithAWarning)
{
    struct Case {
        const char* text;
        std::size_t warnings;
    };
    // A file that is not a JSON object costs one warning as a whole, while inside an object each
    // bad value costs its own. The fourth case has four: a string, 1e12 beyond a 32-bit int, 1e300
    // beyond a float, and a null. The last shows that 2.5 is refused for a whole number, not
    // rounded.
    for (const Case& c : {Case{"not json {", 1}, Case{"[1, 2]", 1}, Case{"", 1},
                          Case{R"({"interstitial_level_show": "two", "interstitial_level_interval": 1e12,
                                   "interstitial_time_interval": 1e300, "interstitial_pause_interval": null})",
                               4},
                          Case{R"({"interstitial_level_show": 2.5})", 1}}) {
        SCOPED_TRACE(c.text);
        log.lines.clear();
        writeCache(c.text);
        RemoteConfig::init();
        expectDefaults(*RemoteConfig::Instance());
        EXPECT_EQ(log.of(Log::Level::Warning).size(), c.warnings);
    }
}
