#pragma once

#include "engine/ui/MaskableGraphic.h"

#include <memory>
#include <string>

class Font;

/// A line or a few lines of text in a UI rectangle, rendered by SDL_ttf into a picture that is
/// kept until the text, font, size, colour, outline or (for wrapped text) width changes. Alpha
/// changes do not re-render. Text takes no pointers unless `raycastTarget` is set, so labels
/// never steal a touch from what lies under them.
class Text : public MaskableGraphic {
public:
    /// Where the text sits in its rectangle.
    enum class Alignment {
        UpperLeft,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight,
    };

    /// A text that takes no pointers.
    Text();

    /// The text shown (UTF-8; '\n' breaks lines).
    [[nodiscard]] const std::string& text() const { return text_; }
    /// Sets the text; re-renders when it changed.
    void setText(std::string text);
    /// The font; the default font when none was set.
    [[nodiscard]] const std::shared_ptr<Font>& font() const { return font_; }
    /// Sets the font (null: the default font).
    void setFont(std::shared_ptr<Font> font);
    /// Letter size in canvas units.
    [[nodiscard]] int fontSize() const { return fontSize_; }
    /// Sets the letter size in canvas units (negative counts as 0: nothing drawn).
    void setFontSize(int size);
    /// Where the text sits in its rectangle.
    [[nodiscard]] Alignment alignment() const { return alignment_; }
    /// Sets where the text sits (and how wrapped lines line up).
    void setAlignment(Alignment alignment);
    /// Whether long lines wrap at the rectangle's width (otherwise they run over it).
    [[nodiscard]] bool wrap() const { return wrap_; }
    /// Sets whether long lines wrap.
    void setWrap(bool wrap);
    /// Outline width in canvas units (0: none). A dark outline keeps HUD text readable over the fight.
    [[nodiscard]] float outlineWidth() const { return outlineWidth_; }
    /// Sets the outline width and colour.
    void setOutline(float width, Color color = {0, 0, 0, 1});
    /// The outline's colour.
    [[nodiscard]] Color outlineColor() const { return outlineColor_; }

    /// The rendered text's size in canvas units (0 x 0 for no text or no font).
    [[nodiscard]] Vec2 preferredSize();
    /// How many times the text's picture was made (for checking the cache).
    [[nodiscard]] int renderCount() const { return renderCount_; }

    /// The rendered text picture, made on first use after a change; white when there is none.
    [[nodiscard]] std::shared_ptr<Texture> mainTexture() const override;
    /// One quad of the rendered text, placed by `alignment`.
    void populateMesh(VertexHelper& vh) override;

protected:
    void readFields(const Fields& fields) override;

private:
    /// Takes in what the text shows: its size now, its picture now or (one unwrapped line) when first
    /// drawn.
    void refresh();
    /// Makes the picture of `rendered_`.
    void render() const;
    [[nodiscard]] float pixelScale() const;

    std::string text_;
    std::shared_ptr<Font> font_;
    int fontSize_ = 36;
    Alignment alignment_ = Alignment::MiddleCenter;
    bool wrap_ = false;
    float outlineWidth_ = 0;
    Color outlineColor_{0, 0, 0, 1};

    struct Key {
        std::string text;
        const Font* font = nullptr;
        int pixels = 0;
        int outline = 0;
        int wrapPixels = 0;
        Alignment alignment = Alignment::MiddleCenter;
        Color color;
        Color outlineColor;
        bool operator==(const Key&) const = default;
    };
    Key rendered_;                     ///< what the picture shows (or will, once drawn)
    bool measured_ = false;            ///< rendered_ is current
    std::shared_ptr<Font> renderFont_; ///< keeps rendered_.font open
    mutable std::shared_ptr<Texture> texture_;
    mutable bool unrendered_ = false; ///< the size is known, the picture not made yet
    mutable Vec2 pixelSize_;          ///< the picture's size in pixels
    float textureScale_ = 1;          ///< pixels per canvas unit the picture was rendered at
    mutable int renderCount_ = 0;
};
