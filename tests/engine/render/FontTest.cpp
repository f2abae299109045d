// The game's fonts: a small file with the glyphs of the game's own texts, and a wider one beside
// it for the names and remote texts that need more.
#include "engine/render/Font.h"
#include "LogCapture.h"
#include "ScratchDir.h"
#include "engine/core/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FontTest, ATextTheSmallFileLacksDrawsInTheWideOne)
{
    struct Case {
        const char* text;
        bool wide;
    };
    const Case cases[] = {
        {"PLAYER 1 WINS THE MATCH", false},
        {"Zoë · ×3 — 50°", false},
        {"Renée’s “fine” day…", false},
        {"Жора", true},
        {"Ελένη", true},
        {"Łukasz", true},
        {"cut \xc3", true}, // a broken sequence asks for U+FFFD, which only the whole face has
    };
    const auto small = Font::load("Fonts/DejaVuSans-Bold");
    ASSERT_TRUE(small);
    const auto wide = Font::load("Fonts/Wide/DejaVuSans-Bold");
    ASSERT_TRUE(wide);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Font::forText(small, c.text), c.wide ? wide : small);
    }
    EXPECT_EQ(Font::forText(nullptr, "Жора"), nullptr);
}

// The small files are made from the game's code and content: a text added without making them
// again would show boxes where its new characters stand.
TEST(FontTest, TheSmallFilesHoldEveryCharacterOfTheGamesCodeAndContent)
{
    const fs::path assets = Resources::root();
    const fs::path src = assets.parent_path() / "src";
    ASSERT_TRUE(fs::is_directory(src)) << src;
    for (const char* face : {"Fonts/DejaVuSans-Bold"}) {
        SCOPED_TRACE(face);
        const auto small = Font::load(face);
        ASSERT_TRUE(small);
        int files = 0;
        for (const fs::path& root : {src, assets}) {
            for (const auto& entry : fs::recursive_directory_iterator(root)) {
                const std::string ext = entry.path().extension().string();
                if (ext != ".cpp" && ext != ".h" && ext != ".json" && ext != ".txt") {
                    continue;
                }
                ++files;
                EXPECT_EQ(Font::forText(small, readAll(entry.path())), small) << entry.path();
            }
        }
        EXPECT_GT(files, 100);
    }
}

// Without a wider file (the web page leaves it out) the small one draws the text, boxes and all,
// and says so once.
TEST(FontTest, WithoutAWideFileTheSmallOneDrawsAndWarnsOnce)
{
    const ScratchDir scratch{"font-test"};
    const fs::path previous = Resources::root();
    fs::create_directories(scratch.path / "Fonts");
    fs::copy_file(previous / "Fonts/DejaVuSans-Bold.ttf", scratch.path / "Fonts/Small.ttf");
    Resources::setRoot(scratch.path);
    {
        const LogCapture log;
        const auto small = Font::load("Fonts/Small");
        ASSERT_TRUE(small);
        EXPECT_EQ(Font::forText(small, "Жора"), small);
        EXPECT_EQ(Font::forText(small, "Ελένη"), small);
        EXPECT_EQ(Font::forText(small, "Zoë"), small);
        ASSERT_EQ(log.of(Log::Level::Warning).size(), 1u);
        EXPECT_NE(log.of(Log::Level::Warning)[0].find("Fonts/Wide/Small"), std::string::npos);
    }
}

} // namespace
