#include "LogCapture.h"
#include "ScratchDir.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// Two asset roots: one where every kind of resource has a broken file, one where the same
/// paths hold the game's real ones.
class ResourceCacheTest : public ::testing::Test {
protected:
    ResourceCacheTest()
    {
        const fs::path real = Resources::root();
        fs::create_directories(broken);
        fs::create_directories(good);
        for (const char* name :
             {"Thing.json", "Tree.json", "Thing.png", "Other.png", "Thing.ttf", "Thing.wav"}) {
            std::ofstream(broken / name, std::ios::binary) << "{ this is not what it claims to be";
        }
        fs::copy_file(real / "Material/Sprite.json", good / "Thing.json");
        fs::copy_file(real / "Prefabs/blood.json", good / "Tree.json");
        fs::copy_file(real / "Pictures/disc.png", good / "Thing.png");
        fs::copy_file(real / "Pictures/disc.png", good / "Other.png");
        fs::copy_file(real / "Fonts/DejaVuSans-Bold.ttf", good / "Thing.ttf");
        fs::copy_file(real / "Sounds/body.ogg", good / "Thing.ogg");
    }

    // A folder of its own: under node every test process has the same process id.
    const ScratchDir scratchDir{"stickfight-resources"};
    const fs::path scratch = scratchDir.path;
    const fs::path broken = scratch / "broken";
    const fs::path good = scratch / "good";
    LogCapture log;
};

TEST_F(ResourceCacheTest, BrokenFileIsReportedOnceAndAnotherRootLoadsItsOwn)
{
    struct Case {
        const char* kind;
        std::function<bool()> load; ///< whether the load gave a resource
    };
    // The picture and the sprite use different files: a sprite's failure is its picture's.
    const std::vector<Case> cases = {
        {"material", [] { return Material::load("Thing") != nullptr; }},
        {"template", [] { return Resources::loadTemplate("Tree") != nullptr; }},
        {"picture", [] { return Texture::load("Thing") != nullptr; }},
        {"sprite", [] { return Sprite::load("Other") != nullptr; }},
        {"font", [] { return Font::load("Thing") != nullptr; }},
        {"audio clip", [] { return AudioClip::load("Thing") != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Resources::setRoot(broken);
        log.lines.clear();
        EXPECT_FALSE(c.load());
        const std::size_t reported = log.of(Log::Level::Error).size();
        EXPECT_GE(reported, 1u);
        EXPECT_FALSE(c.load());
        EXPECT_FALSE(c.load());
        EXPECT_EQ(log.of(Log::Level::Error).size(), reported) << "reported once, not read again";

        Resources::setRoot(good);
        EXPECT_TRUE(c.load());
        EXPECT_EQ(log.of(Log::Level::Error).size(), reported);
    }
}

// Content files past their bound cost neither the time nor the memory to read them whole: a template
// is refused, a text gives the lines that end within the bound; either is said once.
TEST_F(ResourceCacheTest, FilesPastTheirBoundAreRefusedOrCutToWholeLines)
{
    Resources::setRoot(broken);
    const std::string line = std::string(99, 'x') + "\n";
    {
        std::ofstream big(broken / "Big.txt", std::ios::binary);
        for (std::size_t written = 0; written <= Resources::MAX_TEXT_BYTES; written += line.size()) {
            big << line;
        }
    }
    std::ofstream(broken / "Big.json", std::ios::binary)
        << "[" << std::string(Resources::MAX_TEMPLATE_BYTES, ' ') << "]";
    const std::optional<std::string> text = Resources::loadText("Big");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->size(), Resources::MAX_TEXT_BYTES / line.size() * line.size()) << "whole lines only";
    EXPECT_EQ(text->back(), '\n');
    EXPECT_EQ(Resources::loadTemplate("Big"), nullptr);
    const auto errors = log.of(Log::Level::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("larger than 4 MiB"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("larger than 1 MiB"), std::string::npos) << errors[1];
}

TEST_F(ResourceCacheTest, ResourceIsLoadedOnceAndAFontOnlyWhileHeld)
{
    Resources::setRoot(good);
    EXPECT_EQ(Texture::load("Thing"), Texture::load("Thing"));
    EXPECT_EQ(Resources::loadTemplate("Tree"), Resources::loadTemplate("Tree"));

    std::shared_ptr<Font> font = Font::load("Thing");
    ASSERT_TRUE(font);
    EXPECT_EQ(Font::load("Thing"), font);
    const std::weak_ptr<Font> first = font;
    font.reset();
    EXPECT_TRUE(first.expired()) << "the cache does not keep a font no text uses";
    EXPECT_TRUE(Font::load("Thing"));
}

} // namespace
