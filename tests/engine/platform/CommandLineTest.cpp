#include "engine/platform/CommandLine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

struct SeedCase {
    const char* value;
    std::optional<std::int64_t> parsed; ///< none: the value is refused
};

// A seed takes every 32-bit unsigned value, also where `long` has only 32 bits (WebAssembly).
class CommandLineSeedTest : public ::testing::TestWithParam<SeedCase> {};

TEST_P(CommandLineSeedTest, TakesTheWholeUnsignedRangeAndNothingElse)
{
    std::optional<std::int64_t> seed;
    CommandLine cli("game", "a game");
    cli.integer("--seed", "N", "seed", seed, 0, 4'294'967'295LL);
    const char* argv[] = {"game", "--seed", GetParam().value};
    std::string message;

    const CommandLine::Result result = cli.parse(3, argv, message);

    if (GetParam().parsed) {
        EXPECT_EQ(result, CommandLine::Result::Run) << message;
        EXPECT_EQ(seed, GetParam().parsed);
    } else {
        EXPECT_EQ(result, CommandLine::Result::Error);
        EXPECT_FALSE(seed.has_value());
        EXPECT_NE(message.find("--seed"), std::string::npos) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(Values, CommandLineSeedTest,
                         ::testing::Values(SeedCase{"0", 0}, SeedCase{"2147483648", 2'147'483'648LL},
                                           SeedCase{"4294967295", 4'294'967'295LL},
                                           SeedCase{"4294967296", {}}, SeedCase{"-1", {}},
                                           SeedCase{"99999999999999999999", {}}, SeedCase{"7x", {}},
                                           SeedCase{"", {}}));

} // namespace
