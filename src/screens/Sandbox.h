#pragma once

class Engine;

/// The physics sandbox scene: ragdolls pushed into each other in an arena closed by walls.
class Sandbox {
public:
    static constexpr const char* SCENE_NAME = "Sandbox";
    /// Fills the stage; registered as the scene "Sandbox".
    static void build(Engine& engine);
};
