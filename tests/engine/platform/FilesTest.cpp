#include "engine/platform/Files.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "files-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        fs::create_directories(dir / "full folder");
        std::ofstream(dir / "full folder" / "inside") << "x";
        std::ofstream(dir / "a file") << "x";
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
    LogCapture log;
};

TEST_F(FilesTest, AFailedWriteLeavesNoTemporaryFile)
{
    EXPECT_FALSE(Files::writeText(dir / "full folder", "text"));
    EXPECT_FALSE(fs::exists(dir / "full folder.tmp"));
    EXPECT_EQ(log.of(Log::Level::Error).size(), 1u);

    EXPECT_TRUE(Files::writeText(dir / "new" / "file.json", "text"));
    EXPECT_FALSE(fs::exists(dir / "new" / "file.json.tmp"));
}

TEST_F(FilesTest, CannotWriteTellsBeforeWritingAnything)
{
    struct Case {
        fs::path file;
        bool writable;
    };
    const std::vector<Case> cases = {
        {dir / "new.json", true},
        {dir / "a file", true}, // replaced
        {dir / "missing" / "deeper" / "new.json", true},
        {dir / "full folder", false},
        {dir / "a file" / "below.json", false},
        {dir / "a file" / "missing" / "below.json", false},
        {"/proc/new.json", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        const auto why = Files::cannotWrite(c.file);
        EXPECT_EQ(!why.has_value(), c.writable) << why.value_or("");
        EXPECT_FALSE(fs::exists(fs::path(c.file).concat(".tmp")));
    }
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

} // namespace
