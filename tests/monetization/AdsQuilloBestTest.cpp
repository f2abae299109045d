#include "monetization/AdsQuilloBest.h"

#include "engine/EngineFixture.h"

#include <string>
#include <string_view>

struct CutCase {
    const char* name;
    std::string_view source;
    std::string_view expected;
};

class GetBetween : public ::testing::TestWithParam<CutCase> {};

TEST_P(GetBetween, CutsTheValueOrFallsBack)
{
    EXPECT_EQ(AdsQuilloBest::getBetween(GetParam().source, "<k>", "</k>"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Documents, GetBetween,
                         ::testing::Values(CutCase{"plain", "a<k>value</k>b", "value"},
                                           CutCase{"startTwice", "<k>first<k>second</k>", "first<k>second"},
                                           CutCase{"endBeforeAndAfter", "</k>x<k>value</k>y</k>", "value"},
                                           CutCase{"empty", "<k></k>", ""},
                                           CutCase{"noStart", "value</k>", AdsQuilloBest::FALLBACK},
                                           CutCase{"noEnd", "<k>value", AdsQuilloBest::FALLBACK},
                                           CutCase{"endOnlyBeforeStart", "</k><k>value",
                                                   AdsQuilloBest::FALLBACK},
                                           CutCase{"nothing", "", AdsQuilloBest::FALLBACK}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(AdsQuilloBestTexts, TheFallbackNeverTurnsASwitchOn)
{
    EXPECT_NE(AdsQuilloBest::FALLBACK, AdsQuilloBest::REMOTE_SWITCH_ON);
}

using AdsQuilloBestTest = EngineFixture;

TEST_F(AdsQuilloBestTest, ASecondLiveAdManagerIsRefused)
{
    GameObject* first = engine.createObject("ads");
    auto* manager = first->addComponent<AdsQuilloBest>();
    EXPECT_EQ(AdsQuilloBest::Instence(), manager);
    engine.createObject("more ads")->addComponent<AdsQuilloBest>();
    EXPECT_EQ(AdsQuilloBest::Instence(), manager);
    EXPECT_EQ(errors().size(), 1u);

    engine.destroy(first);
    run(1);
    EXPECT_EQ(AdsQuilloBest::Instence(), nullptr);
}
