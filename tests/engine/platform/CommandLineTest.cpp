/*
 * Checks how command line arguments become typed values: a ranged integer, an integer list whose
 * value may be left out, a choice among names and a list of texts. Options are declared on a
 * CommandLine together with the local variable that receives the value, a hand-built argv is
 * parsed, and then the Result, the variable and the message are compared. A refused value has to
 * give a message that names the option or says what was expected. The larger value tables run as
 * parameterized tests, one test for each row.
 */
#include "engine/platform/CommandLine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct SeedCase {
    const char* name; ///< the case in the test's name
    const char* value;
    std::optional<std::int64_t> parsed; ///< none: the value is refused
};

// GoogleTest finds this by argument-dependent lookup, and PrintToStringParamName turns its output
// into the end of the test's name. The names must therefore be unique within a suite and made of
// letters and digits.
void PrintTo(const SeedCase& c, std::ostream* out)
{
    *out << c.name;
}

// A seed takes every 32-bit unsigned value, also where `long` has only 32 bits (WebAssembly).
class CommandLineSeedTest : public ::testing::TestWithParam<SeedCase> {};

TEST_P(CommandLineSeedTest, TakesTheWholeUnsignedRangeAndNothingElse)
{
    std::optional<std::int64_t> seed;
    CommandLine cli("game", "a game");
    // Both bounds are themselves accepted: the table takes 0 and 4294967295 and refuses -1 and
    // 4294967296.
    cli.integer("--seed", "N", "seed", seed, 0, 4'294'967'295LL);
    const char* argv[] = {"game", "--seed", GetParam().value};
    std::string message;

    const CommandLine::Result result = cli.parse(3, argv, message);

    if (GetParam().parsed) {
        EXPECT_EQ(result, CommandLine::Result::Run) << message;
        EXPECT_EQ(seed, GetParam().parsed);
    } else {
        EXPECT_EQ(result, CommandLine::Result::Error);
        // A refused value must leave the variable as it was, here empty.
        EXPECT_FALSE(seed.has_value());
        EXPECT_NE(message.find("--seed"), std::string::npos) << message;
    }
}

// 2147483648 is one more than a signed 32-bit integer holds, so it fails if the value passes
// through one. The twenty nines do not fit in 64 bits either, so overflow must be noticed while
// reading. In 7x the digits are fine, but the whole text has to be a number.
INSTANTIATE_TEST_SUITE_P(Values, CommandLineSeedTest,
                         ::testing::Values(SeedCase{"Zero", "0", 0},
                                           SeedCase{"PastTheSignedRange", "2147483648", 2'147'483'648LL},
                                           SeedCase{"Largest", "4294967295", 4'294'967'295LL},
                                           SeedCase{"OnePastTheLargest", "4294967296", {}},
                                           SeedCase{"Negative", "-1", {}},
                                           SeedCase{"Huge", "99999999999999999999", {}},
                                           SeedCase{"TrailingLetter", "7x", {}}, SeedCase{"Empty", "", {}}),
                         ::testing::PrintToStringParamName());

} // namespace

namespace {

struct PilotCase {
    const char* name; ///< the case in the test's name
    std::vector<std::string> args;
    std::vector<std::int64_t> sides; ///< empty with `refused`
    bool refused = false;
};

void PrintTo(const PilotCase& c, std::ostream* out)
{
    *out << c.name;
}

// `--autoplay` alone means the first side, as it always did; a number picks a side; it may repeat.
class CommandLinePilotTest : public ::testing::TestWithParam<PilotCase> {};

TEST_P(CommandLinePilotTest, TakesAnOptionalSideEachTime)
{
    std::vector<std::int64_t> sides;
    std::optional<std::int64_t> seed;
    CommandLine cli("game", "a game");
    // A bare --autoplay stores 1, and a given number has to be 1 or 2.
    cli.optionalIntegers("--autoplay", "1|2", "pilots", sides, 1, 1, 2);
    cli.integer("--seed", "N", "seed", seed, 0, 100);
    std::vector<const char*> argv{"game"};
    for (const std::string& a : GetParam().args) {
        // The pointers borrow from the parameter's strings, which outlive the test body, so argv
        // needs no copies.
        argv.push_back(a.c_str());
    }
    std::string message;

    const CommandLine::Result result = cli.parse(static_cast<int>(argv.size()), argv.data(), message);

    if (GetParam().refused) {
        EXPECT_EQ(result, CommandLine::Result::Error);
        EXPECT_NE(message.find("--autoplay"), std::string::npos) << message;
    } else {
        EXPECT_EQ(result, CommandLine::Result::Run) << message;
        EXPECT_EQ(sides, GetParam().sides);
    }
}

// An argument after --autoplay is its value unless it is another option, so --seed leaves the
// default 1 in place. An empty argument counts as a given value and is refused, not taken as left
// out. SecondThenAlone expects 2 and then 1: the list keeps the order given and is not sorted.
INSTANTIATE_TEST_SUITE_P(
    Values, CommandLinePilotTest,
    ::testing::Values(PilotCase{"Alone", {"--autoplay"}, {1}},
                      PilotCase{"BeforeAnotherOption", {"--autoplay", "--seed", "3"}, {1}},
                      PilotCase{"Last", {"--seed", "3", "--autoplay"}, {1}},
                      PilotCase{"SecondSide", {"--autoplay", "2"}, {2}},
                      PilotCase{"BothSides", {"--autoplay", "1", "--autoplay", "2"}, {1, 2}},
                      PilotCase{"SecondThenAlone", {"--autoplay", "2", "--autoplay"}, {2, 1}},
                      PilotCase{"NoSuchSide", {"--autoplay", "3"}, {}, true},
                      PilotCase{"NotANumber", {"--autoplay", "x"}, {}, true},
                      PilotCase{"EmptyValue", {"--autoplay", ""}, {}, true}),
    ::testing::PrintToStringParamName());

TEST(CommandLineChoiceTest, TakesOneOfTheNamesAndNamesThemWhenRefused)
{
    struct Case {
        const char* value;
        std::optional<std::size_t> index;
    };
    // The index counts from 0 in the list handed to choice, so idle is 2. Matching is exact:
    // another letter case or a trailing space is refused.
    const Case cases[] = {{"autopilot", 0}, {"idle", 2}, {"Idle", {}}, {"novice ", {}}, {"", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        std::optional<std::size_t> pilot;
        CommandLine cli("game", "a game");
        cli.choice("--pilot", "NAME", "who steers", {"autopilot", "novice", "idle"}, pilot);
        const char* argv[] = {"game", "--pilot", c.value};
        std::string message;
        const CommandLine::Result result = cli.parse(3, argv, message);
        // Checked for refused names too, where pilot has to stay empty.
        EXPECT_EQ(pilot, c.index);
        if (c.index) {
            EXPECT_EQ(result, CommandLine::Result::Run);
        } else {
            EXPECT_EQ(result, CommandLine::Result::Error);
            EXPECT_NE(message.find("expected one of autopilot, novice, idle"), std::string::npos) << message;
        }
    }
}

TEST(CommandLineTextsTest, KeepsEveryValueInTheOrderGiven)
{
    std::vector<std::string> origins;
    CommandLine cli("game", "a game");
    cli.texts("--allowed-origin", "URL", "an origin", origins);
    const char* argv[] = {"game", "--allowed-origin", "https://a.example", "--allowed-origin", "http://b"};
    std::string message;
    EXPECT_EQ(cli.parse(5, argv, message), CommandLine::Result::Run);
    EXPECT_EQ(origins, (std::vector<std::string>{"https://a.example", "http://b"}));
    // An empty text is refused even on an option that takes free text and has already parsed well.
    const char* empty[] = {"game", "--allowed-origin", ""};
    EXPECT_EQ(cli.parse(3, empty, message), CommandLine::Result::Error);
    EXPECT_NE(message.find("expected a value"), std::string::npos) << message;
}

TEST(CommandLineUsageTest, ShowsAnOptionalValueInBrackets)
{
    std::vector<std::int64_t> sides;
    CommandLine cli("game", "a game");
    cli.optionalIntegers("--autoplay", "1|2", "pilots", sides, 1, 1, 2);
    EXPECT_NE(cli.usage().find("--autoplay [1|2]"), std::string::npos) << cli.usage();
}

} // namespace
