/*
 * Forwards the start, moves and end of a drag to the fighter, while DragPad handles the ring and
 * knob; with no fighter set, the pad still begins and rests and only the steering is skipped.
 */
#include "battle/VersusSeat.h"

#include "battle/DragPad.h"
#include "engine/ui/Image.h"
#include "fight/ManPlayer.h"

void VersusSeat::start()
{
    DragPad::atRest(contoller.get(), contollerDot.get());
}

void VersusSeat::dragBegin()
{
    if (ManPlayer* man = fighter.get()) {
        man->dragBegin();
    }
    DragPad::begin(contoller.get(), contollerDot.get());
}

void VersusSeat::drag(GameObject* dot)
{
    if (ManPlayer* man = fighter.get(); man && dot) {
        man->drag(DragPad::knobOffset(*dot));
    }
}

void VersusSeat::dragEnd()
{
    if (ManPlayer* man = fighter.get()) {
        man->dragEnd();
    }
    DragPad::atRest(contoller.get(), contollerDot.get());
}
