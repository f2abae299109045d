/*
 * Binds the battle's component classes to the names by which templates ask for them, in the
 * registry the caller passes in.
 */
#include "battle/BattleComponents.h"

#include "battle/Autopilot.h"
#include "battle/CameraResize.h"
#include "battle/CameraSizeControl.h"
#include "battle/CountDown.h"
#include "battle/DragSteering.h"
#include "battle/FollowTarget.h"
#include "battle/GaintGameManager.h"
#include "battle/GaintManGenManager.h"
#include "battle/HudCover.h"
#include "battle/OneEndlessGameManager.h"
#include "battle/OneEndlessManGenManager.h"
#include "battle/TimeCount.h"
#include "battle/Timer1.h"
#include "battle/VideoTimeLimit.h"
#include "engine/core/ComponentRegistry.h"

// Each string equals its class name, but the two are tied together only here: renaming a class
// leaves templates working as long as its string stays. A new battle component needs its include
// above and a line here before a template can name it.
void registerBattleComponents(ComponentRegistry& registry)
{
    registry.add<CameraResize>("CameraResize");
    registry.add<CameraSizeControl>("CameraSizeControl");
    registry.add<FollowTarget>("FollowTarget");
    registry.add<DragSteering>("DragSteering");
    registry.add<Autopilot>("Autopilot");
    registry.add<GaintManGenManager>("GaintManGenManager");
    registry.add<GaintGameManager>("GaintGameManager");
    registry.add<OneEndlessManGenManager>("OneEndlessManGenManager");
    registry.add<OneEndlessGameManager>("OneEndlessGameManager");
    registry.add<VideoTimeLimit>("VideoTimeLimit");
    registry.add<Timer1>("Timer1");
    registry.add<TimeCount>("TimeCount");
    registry.add<CountDown>("CountDown");
    registry.add<HudCover>("HudCover");
}
