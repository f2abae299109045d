/*
 * Checks text file writing and the test made before a run that an output file can be written, on a
 * real temporary folder. Folder listings taken before and after a call reveal a leftover temporary
 * or probe file. prepareOutput returns a reason when the file cannot be written and lists the
 * folders it made, and unmake takes those away again.
 */
#include "engine/platform/Files.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each test gets its own folder holding one plain file and one folder that is not empty, and loses
// it afterwards, also when the test fails.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the name it picked over the six X characters, so the string must be
        // modifiable and end with them.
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

/// The names in `folder`, folders marked with a trailing slash.
std::vector<std::string> names(const fs::path& folder)
{
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        found.push_back(entry.path().filename().string() + (entry.is_directory() ? "/" : ""));
    }
    // The directory iterator gives no fixed order, so lists can be compared only once sorted.
    std::sort(found.begin(), found.end());
    return found;
}

TEST_F(FilesTest, AFailedWriteLeavesNoTemporaryFile)
{
    const auto before = names(dir);
    // A file cannot take the place of a folder with something in it. The text may already be in a
    // temporary file by then, which has to go as well.
    EXPECT_FALSE(Files::writeText(dir / "full folder", "text"));
    EXPECT_EQ(names(dir), before);
    EXPECT_EQ(log.of(Log::Level::Error).size(), 1u);

    // The folder new does not exist yet; writeText makes it.
    EXPECT_TRUE(Files::writeText(dir / "new" / "file.json", "text"));
    EXPECT_EQ(names(dir / "new"), std::vector<std::string>{"file.json"});
}

// A user's own "<file>.tmp", or a file named as a temporary file once was, is no business of ours.
TEST_F(FilesTest, WritesAndChecksLeaveTheUsersFilesAlone)
{
    std::ofstream(dir / "r.json.tmp") << "mine";
    std::ofstream(dir / ".r.json.tmp") << "mine too";
    std::vector<fs::path> made;
    EXPECT_FALSE(Files::prepareOutput(dir / "r.json", made));
    EXPECT_TRUE(Files::writeText(dir / "r.json", "{}"));
    // The second write replaces the first one's content completely.
    EXPECT_TRUE(Files::writeText(dir / "r.json", "{\"frames\": 2}"));
    EXPECT_EQ(names(dir),
              (std::vector<std::string>{".r.json.tmp", "a file", "full folder/", "r.json", "r.json.tmp"}));
    EXPECT_EQ(*Files::readText(dir / "r.json.tmp"), "mine");
    EXPECT_EQ(*Files::readText(dir / ".r.json.tmp"), "mine too");
    EXPECT_EQ(*Files::readText(dir / "r.json"), "{\"frames\": 2}");
    EXPECT_TRUE(made.empty());
}

TEST_F(FilesTest, PrepareOutputTellsBeforeTheRunAndMakesOnlyTheFoldersItNeeds)
{
    struct Case {
        fs::path file;
        bool writable;
        std::vector<fs::path> made; ///< the folders it makes, outermost first
    };
    // Common file systems allow 255 bytes in a name, so 300 is too long even though the folder is
    // writable.
    const std::string tooLong(300, 'n');
    // The /proc paths refuse new files whoever runs the tests, while permission bits would not
    // stop root. A file in the middle of a path cannot serve as a folder, whether the missing part
    // is the file or a folder above it.
    const std::vector<Case> cases = {
        {dir / "new.json", true, {}},
        {dir / "a file", true, {}}, // replaced
        {dir / "missing" / "deeper" / "new.json", true, {dir / "missing", dir / "missing" / "deeper"}},
        {dir / "full folder", false, {}},
        {dir / "a file" / "below.json", false, {}},
        {dir / "a file" / "missing" / "below.json", false, {}},
        {dir / (tooLong + ".json"), false, {}},
        {"/proc/new.json", false, {}},
        {"/proc/no folder/new.json", false, {}},
        {"/dev/null", false, {}}, // a rename would replace the device
        {"", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        const auto before = names(dir);
        std::vector<fs::path> made;
        const auto why = Files::prepareOutput(c.file, made);
        EXPECT_EQ(!why.has_value(), c.writable) << why.value_or("");
        EXPECT_EQ(made, c.made);
        std::error_code ec;
        // The error_code overload keeps the overlong path from throwing here.
        EXPECT_FALSE(fs::exists(fs::path(c.file).concat(".tmp"), ec));
        if (c.made.empty()) {
            EXPECT_EQ(names(dir), before) << "nothing made, nothing left";
        } else {
            // The last entry is the innermost folder, where a probe file would have been.
            EXPECT_EQ(names(c.made.back()), std::vector<std::string>{}) << "no probe left";
        }
        // unmake also empties the list, so a second call with it would have nothing left to
        // remove.
        Files::unmake(made);
        EXPECT_TRUE(made.empty());
        EXPECT_EQ(names(dir), before) << "every folder it made taken back";
    }
}

} // namespace
