#include "screens/Sandbox.h"

#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/Template.h"

void Sandbox::build(Engine& engine)
{
    // Walls around what a camera six units high each way shows of a 16:9 screen.
    if (const auto arena = Resources::loadTemplate("Sandbox/arena")) {
        engine.instantiate(*arena);
    }
    const auto ragdoll = Resources::loadTemplate("Sandbox/ragdoll");
    if (!ragdoll) {
        return;
    }
    for (const Vec2 at : {Vec2{-6, 2.5f}, Vec2{6, 2.5f}, Vec2{-6, -3}, Vec2{6, -3}}) {
        engine.instantiate(*ragdoll, at);
    }
}
