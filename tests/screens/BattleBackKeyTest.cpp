/*
 * Drives a battle through the back key: one press pauses and freezes time, the next resumes it,
 * and over the result panel the key opens no pause.
 */
#include "MenuFixture.h"

namespace {

using BattleBackKeyTest = MenuFixture;

TEST_F(BattleBackKeyTest, TheBackKeyPausesAndThenContinuesTheBattle)
{
    startFight(0);
    backKey();
    EXPECT_TRUE(shown("pausePanel"));
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    backKey();
    EXPECT_FALSE(shown("pausePanel"));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);

    kill(*enemies()[0]);
    runGame(2.1);
    ASSERT_TRUE(shown("resultPanel"));
    backKey();
    EXPECT_FALSE(shown("pausePanel")) << "no pause over the result";
}

} // namespace
