#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>

class Engine;
class GameObject;
class Text;

/// A short note at the bottom of the screen that goes by itself: "Could not open ...", "Copied to
/// the clipboard: ...". Lives on an object of its own kept across scenes, made on first use.
class Toast final : public Component {
public:
    /// Real seconds a note stays.
    static constexpr float SECONDS = 3;

    /// Shows `text` in the running game's toast, or `engine`'s, making it if there is none yet.
    static void show(const std::string& text);
    static void show(Engine& engine, const std::string& text);
    /// `engine`'s toast; null before the first note.
    [[nodiscard]] static Toast* of(const Engine& engine);

    /// The note on screen; empty when none.
    [[nodiscard]] std::string note() const;
    /// Shows `text` for `SECONDS`, in place of any note on screen.
    void say(const std::string& text);

protected:
    void awake() override;
    void update() override;

private:
    float left_ = 0; ///< real seconds
    Ref<GameObject> panel_;
    Ref<Text> text_;
};
