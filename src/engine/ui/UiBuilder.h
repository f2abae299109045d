#pragma once

#include "engine/core/Math.h"
#include "engine/ui/Text.h"

#include <string>

class Engine;
class GameObject;
class Image;
class RectTransform;

/// Builds UI trees in code (developer scenes, reports): boxes placed from their parent's
/// bottom left corner in canvas units, pictures and texts.
class UiBuilder {
public:
    explicit UiBuilder(Engine& engine) : engine_(engine) {}

    /// A UI object under `parent`, centred at `at` from the parent's bottom left corner.
    RectTransform* box(GameObject* parent, const std::string& name, Vec2 at, Vec2 size);
    /// A picture (a plain rectangle without `picture`) in `color`.
    Image* image(GameObject* parent, const std::string& name, Vec2 at, Vec2 size, Color color,
                 const char* picture = nullptr);
    /// A one-line text.
    Text* text(GameObject* parent, const std::string& content, Vec2 at, Vec2 size, int fontSize, Color color,
               Text::Alignment alignment = Text::Alignment::MiddleCenter);

    /// A dialog: a dimmed layer over the whole of `canvas` (it takes every pointer) holding a card of
    /// `size` in its middle, drawn with `cardPicture`.
    struct Modal {
        GameObject* root; ///< the dimmed layer; show and hide this
        GameObject* card; ///< lay the content out in here, from its bottom left corner
    };
    Modal modal(GameObject* canvas, const std::string& name, Vec2 size, Color dim, Color card,
                const char* cardPicture);

private:
    Engine& engine_;
};
