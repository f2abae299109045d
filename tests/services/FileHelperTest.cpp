/*
 * Checks reading a whole file as text and deleting the cached remote config, both on real files in
 * a scratch directory. The fixture wipes the cache folder around each test and collects log lines
 * above or beside Info in `problems`, so a test can also show that an absent file is no cause for
 * a warning. Since the folder is gone when a test starts, the tests create their files through
 * `writeFile`.
 */
#include "services/FileHelper.h"

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "services/PathHelper.h"
#include "services/ScratchDataDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

void writeFile(const fs::path& file, const std::string& bytes)
{
    // An output stream does not create folders, and SetUp has removed the one the cache file
    // belongs in.
    fs::create_directories(file.parent_path());
    // Binary mode keeps line ends as given. The temporary stream closes at the end of the
    // statement, so the bytes are written before the caller reads them.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Each test starts with an empty cache folder and sees every log line.
class FileHelperTest : public ::testing::Test {
protected:
    ScratchDataDir data;

    void SetUp() override
    {
        fs::remove_all(PathHelper::CACHE_DATA_DIRECTORY());
        Log::setQuiet(true);
        // The sink captures `this`, so TearDown has to put the previous one back before the
        // fixture is destroyed.
        previousSink = Log::setSink([this](Log::Level level, std::string_view line) {
            if (level != Log::Level::Info) {
                problems.emplace_back(line);
            }
        });
    }
    void TearDown() override
    {
        Log::setSink(previousSink);
        Log::setQuiet(false);
        fs::remove_all(PathHelper::CACHE_DATA_DIRECTORY());
    }

    // Members are initialised in declaration order, so `data` has set the data directory before
    // this asks for the path.
    const fs::path cacheFile{PathHelper::CACHE_REMOTE_CONFIG_FILE()};
    std::vector<std::string> problems;
    Log::Sink previousSink;
};

TEST_F(FileHelperTest, ReadAllTextGivesTheWholeTextOrNothingWhenAbsent)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::string text;
    };
    // Only the byte-order mark case expects a text that differs from its bytes. The last case
    // passes the length 3, as a bare literal would end at its zero byte.
    const Case cases[] = {
        {"empty", "", ""},
        {"json", R"({"interstitialInterval": 30})", R"({"interstitialInterval": 30})"},
        {"lines", "one\ntwo\r\nthree\n", "one\ntwo\r\nthree\n"},
        {"utf-8", "caf\xC3\xA9 \xE2\x9C\x93", "caf\xC3\xA9 \xE2\x9C\x93"},
        {"byte-order mark", "\xEF\xBB\xBF{}", "{}"},
        {"zero bytes", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(cacheFile, c.bytes);
        const auto text = FileHelper::readAllText(cacheFile.string());
        // An empty file must give an empty text, not nullopt; stopping here also avoids
        // dereferencing an empty optional.
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(*text, c.text);
    }

    fs::remove(cacheFile);
    EXPECT_EQ(FileHelper::readAllText(cacheFile.string()), std::nullopt);
    EXPECT_EQ(
        FileHelper::readAllText((fs::path(PathHelper::CACHE_ROOT_DIRECTORY()) / "no" / "such").string()),
        std::nullopt);
    EXPECT_EQ(FileHelper::readAllText(""), std::nullopt);
    // A folder where a file was expected is no file.
    EXPECT_EQ(FileHelper::readAllText(PathHelper::CACHE_DATA_DIRECTORY()), std::nullopt);
    EXPECT_TRUE(problems.empty());
}

TEST_F(FileHelperTest, DeleteRemoteConfigCacheFileRemovesItAndTwiceIsFine)
{
    writeFile(cacheFile, "{}");
    // A neighbour in the same folder shows that the file alone is deleted, not the folder's
    // contents.
    writeFile(cacheFile.parent_path() / "other.json", "keep");

    FileHelper::DeleteRemoteConfigCacheFile();
    EXPECT_FALSE(fs::exists(cacheFile));
    EXPECT_TRUE(fs::exists(cacheFile.parent_path() / "other.json"));
    FileHelper::DeleteRemoteConfigCacheFile();
    EXPECT_FALSE(fs::exists(cacheFile));

    // Without even the cache folder, nothing happens either.
    fs::remove_all(PathHelper::CACHE_DATA_DIRECTORY());
    FileHelper::DeleteRemoteConfigCacheFile();
    EXPECT_TRUE(problems.empty());
}

} // namespace
