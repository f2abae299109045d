/*
 * Pins where the cache paths lie under the data directory, and that they are worked out once and
 * then kept. The fixture supplies a scratch data directory, which the tests compare with the paths
 * they get.
 */
#include "services/PathHelper.h"

#include "engine/platform/Files.h"
#include "services/ScratchDataDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class PathHelperTest : public ::testing::Test {
protected:
    ScratchDataDir data;
};

TEST_F(PathHelperTest, CachePathsSitUnderTheDataDirectory)
{
    const fs::path root = Files::dataDir();
    EXPECT_EQ(PathHelper::CACHE_ROOT_DIRECTORY(), root.string());
    EXPECT_EQ(fs::path(PathHelper::CACHE_DATA_DIRECTORY()), root / "cache");
    EXPECT_EQ(fs::path(PathHelper::CACHE_REMOTE_CONFIG_FILE()), root / "cache" / "remote_config.json");
    // Compared as strings here, so the separators must match exactly too, which a path comparison
    // would not show.
    EXPECT_EQ(PathHelper::CACHE_DATA_DIRECTORY(),
              Files::combine(PathHelper::CACHE_ROOT_DIRECTORY(), PathHelper::CACHE_FOLDER_NAME));
    EXPECT_EQ(PathHelper::CACHE_REMOTE_CONFIG_FILE(),
              Files::combine(PathHelper::CACHE_DATA_DIRECTORY(), PathHelper::REMOTE_CONFIG_FILE_NAME));
}

TEST_F(PathHelperTest, CachePathsStayAsFirstWorkedOut)
{
    // Asking for the path before the directory moves fixes it; otherwise the first use could come
    // after the move.
    const std::string file = PathHelper::CACHE_REMOTE_CONFIG_FILE();
    const fs::path before = Files::dataDir();
    Files::setDataDir(before / "elsewhere");
    EXPECT_EQ(PathHelper::CACHE_ROOT_DIRECTORY(), before.string());
    EXPECT_EQ(PathHelper::CACHE_REMOTE_CONFIG_FILE(), file);
    // The data directory is shared by the whole process, so the move is undone.
    Files::setDataDir(before);
}

} // namespace
