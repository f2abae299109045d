#pragma once

class Engine;

/// The developers' gallery: world sprites with two materials and every UI element, each with a
/// label under it. Taps, drags and swipes work in a window.
class Gallery {
public:
    /// The scene's name.
    static constexpr const char* SCENE_NAME = "Gallery";
    /// Fills the stage; registered as the scene "Gallery".
    static void build(Engine& engine);
};
