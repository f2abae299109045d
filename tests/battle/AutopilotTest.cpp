#include "battle/Autopilot.h"
#include "LevelBattleFixture.h"
#include "fight/ManAI.h"
#include "fight/ManPlayer.h"
#include "services/Data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace {

struct PilotCase {
    Autopilot::Pilot pilot;
    bool steersEveryFrame; ///< the drag never lets go
    bool pauses;           ///< some frames without a drag
    bool turns;            ///< drags that point far from the line to the enemy
};

void PrintTo(const PilotCase& c, std::ostream* out)
{
    *out << Autopilot::nameOf(c.pilot);
}

class AutopilotTest : public LevelBattleFixture, public ::testing::WithParamInterface<PilotCase> {};

// Every pilot taps the first battle's guide away; then the autopilot drags at the enemy, sweeping
// a little to either side, the novice drags this way and that with pauses between, and the idle
// pilot never drags at all.
TEST_P(AutopilotTest, TapsTheGuideAwayAndSteersAsItsPlayerWould)
{
    const PilotCase& c = GetParam();
    Autopilot::requests().player1 = true;
    Autopilot::requests().pilot = c.pilot;
    startBattle(0, true);
    runReal(1.5);
    EXPECT_FALSE(shown("userGuide"));
    EXPECT_TRUE(Data::isUserGuideFinish());
    runReal(4.2);

    int dragging = 0;
    int frames = 0;
    bool farFromTheLine = false;
    for (; frames < 300; ++frames) {
        engine.frame(FRAME);
        const Vec3 drag = player().dragDirection;
        if (drag.length() < 0.5f) {
            continue;
        }
        ++dragging;
        const Vec2 line = (enemies()[0]->gameObject().position() - player().gameObject().position()).xy();
        const float cosine = Vec2::dot(drag.xy().normalized(), line.normalized());
        farFromTheLine = farFromTheLine || cosine < std::cos(60 * math::PI / 180);
    }
    EXPECT_EQ(dragging == frames, c.steersEveryFrame) << dragging << " of " << frames;
    EXPECT_EQ(dragging < frames, c.pauses) << dragging << " of " << frames;
    EXPECT_EQ(dragging > 0 && farFromTheLine, c.turns);
}

INSTANTIATE_TEST_SUITE_P(Pilots, AutopilotTest,
                         ::testing::Values(PilotCase{Autopilot::Pilot::Autopilot, true, false, false},
                                           PilotCase{Autopilot::Pilot::Novice, false, true, true},
                                           PilotCase{Autopilot::Pilot::Idle, false, true, false}),
                         [](const ::testing::TestParamInfo<PilotCase>& param) {
                             return std::string(Autopilot::nameOf(param.param.pilot));
                         });

} // namespace
