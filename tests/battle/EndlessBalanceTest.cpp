/*
 * Checks the quartile arithmetic on small samples, then the summary text built from several runs.
 */
#include "battle/EndlessBalance.h"

#include <gtest/gtest.h>

namespace {

TEST(EndlessBalanceTest, QuartilesInterpolateBetweenTheSortedValues)
{
    struct Case {
        std::vector<double> values;
        double q1, median, q3;
    };
    // A quartile lies at q * (n - 1) in the sorted values: for 2, 3, 4, 5 the first is at 0.75,
    // giving 2.75. No values give zeros.
    const Case cases[] = {
        {{}, 0, 0, 0},
        {{7}, 7, 7, 7},
        {{3, 1, 2}, 1.5, 2, 2.5},
        {{5, 2, 3, 4}, 2.75, 3.5, 4.25},
        {{1, 2, 3, 4, 100}, 2, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values.size());
        const EndlessBalance::Spread s = EndlessBalance::spread(c.values);
        EXPECT_DOUBLE_EQ(s.q1, c.q1);
        EXPECT_DOUBLE_EQ(s.median, c.median);
        EXPECT_DOUBLE_EQ(s.q3, c.q3);
    }
}

TEST(EndlessBalanceTest, TheSummaryNamesBothFiguresAndTheRunsThatEnded)
{
    // The run that has not ended still counts in both spreads: kills 4, 6, 10 give quartiles 5 and
    // 8.
    const std::vector<EndlessBalance::Run> runs{
        {1, true, 4, 1, 60}, {2, false, 10, 1, 1200}, {3, true, 6, 1, 80}};
    EXPECT_EQ(EndlessBalance::summary(runs), "3 endless runs (2 ended): kills per run median 6.0, quartiles "
                                             "5.0-8.0; run length median 80 s, quartiles 70-640 s");
}

} // namespace
